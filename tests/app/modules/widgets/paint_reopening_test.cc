// A drawing that goes on: a picture with a draft opens its drawing again, from its tile and from
// the Draft tab, and leaving asks only about what is new.
#include "paint_screen_fixture.h"

#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/leave_prompt.h"
#include "app/providers/draft_image_provider.h"
#include "async/spawn.h"
#include "draft_store_files.h"
#include "finish.h"
#include "main_loop.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using crayonia::DraftImageProvider;
using crayonia::ImageItemWidget;
using crayonia::LeavePrompt;
using crayonia::PaintWidget;
using testing_support::runUntil;

int alphaAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  return surface->get_format() == Cairo::FORMAT_A8 ? row[x] : row[x * 4 + 3];
}

class PaintReopeningTest : public testing_support::PaintScreenTest {
 protected:
  void SetUp() override {
    PaintScreenTest::SetUp();
    testing_support::removeDraftStore();
    const nlohmann::json item = {{"id", 7},
                                 {"name", "Kite"},
                                 {"image_url", server.root() + "lines/7.png"},
                                 {"coloring_url", server.root() + "lines/7.png"},
                                 {"created_at", "c"},
                                 {"updated_at", "u"}};
    server.respond("/api/v1/coloring_images",
                   {200, nlohmann::json{{"pagination", {{"total_pages", 1}}},
                                        {"coloring_images", nlohmann::json::array({item})}}
                             .dump()});
  }
  void TearDown() override { testing_support::removeDraftStore(); }

  // The Newest tab's tile of picture 7.
  ImageItemWidget& tile() {
    ImageItemWidget* found = nullptr;
    EXPECT_TRUE(runUntil([&] {
      auto tiles = testing_support::findAll<ImageItemWidget>(app.window());
      found = tiles.empty() ? nullptr : tiles.front();
      return found && found->get_mapped() && found->get_allocated_width() > 50;
    }));
    if (!found) throw std::runtime_error("no tile");
    return *found;
  }

  PaintWidget& paintScreen() {
    auto& navigator = app.root().navigator();
    PaintWidget* paint = nullptr;
    EXPECT_TRUE(runUntil([&] {
      paint =
          navigator.topIsDialog() ? nullptr : dynamic_cast<PaintWidget*>(navigator.currentWidget());
      return paint && paint->canvas().get_mapped() && paint->canvas().picture() &&
             paint->canvas().get_allocated_width() > 100;
    }));
    if (!paint) throw std::runtime_error("no paint screen");
    return *paint;
  }

  PaintWidget& openFromTile() {
    testing_support::click(tile(), 20, 20);
    return paintScreen();
  }

  void clearSnackBars() {
    while (app.root().snackBars().closeCurrent()) {
    }
  }

  // Ctrl+S, and the save's end.
  void save(PaintWidget& paint) {
    clearSnackBars();
    testing_support::pressKey(paint, GDK_KEY_s, GDK_CONTROL_MASK);
    ASSERT_TRUE(runUntil([&] { return !snackBar().empty(); }));
  }

  static void stroke(PaintWidget& paint, double x) {
    testing_support::drag(paint.canvas(), {{x, 30}, {x + 30, 60}});
  }
};

// The drawing comes back with its strokes as items of their own beneath the line art, and undo
// goes back past the save, from the picture's tile and from the Draft tab alike.
TEST_F(PaintReopeningTest, APictureWithADraftOpensItsDrawingFromItsTileAndFromTheDraftTab) {
  EXPECT_FALSE(tile().marked());
  PaintWidget& first = openFromTile();
  EXPECT_EQ(first.id(), 7);
  stroke(first, 20);
  first.controller().setColour(0xFFE53935);
  stroke(first, 80);
  save(first);
  EXPECT_EQ(snackBar(), "Saved changes successfully!");
  const auto drawn = first.controller().history();
  clearSnackBars();  // Escape would close the bar first
  testing_support::pressKey(first, GDK_KEY_Escape);
  auto& navigator = app.root().navigator();
  ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "/home"; }));

  ASSERT_TRUE(runUntil([&] { return tile().marked(); })) << "the tile says it is in progress";
  EXPECT_EQ(std::string(tile().get_accessible()->get_name()), "Kite, in progress");

  struct Way {
    const char* name;
    std::function<void()> open;
  };
  const Way ways[] = {
      {"its tile", [&] { testing_support::click(tile(), 20, 20); }},
      {"the Draft tab",
       [&] {
         state::find<crayonia::HomeController>()->tabController->select(3);
         ASSERT_TRUE(runUntil([&] {
           return state::find<crayonia::DraftImageController>()->draftImages.size() == 1;
         }));
         async::spawn(state::find<crayonia::DraftImageController>()->openDraftImage(7));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.open();
    PaintWidget& again = paintScreen();
    auto& canvas = again.controller();
    EXPECT_EQ(canvas.items().size(), 2u) << "each stroke is an item of its own";
    EXPECT_EQ(canvas.history().done.size(), drawn.done.size());
    EXPECT_FALSE(again.unsaved());
    // The line art is on top, as from the catalogue; it is also what is printed.
    ASSERT_EQ(again.canvas().picture()->get_width(), 300);
    EXPECT_EQ(again.lineArtPrintJob().picture, again.canvas().picture());
    EXPECT_EQ(alphaAt(again.canvas().picture(), 40, 45), 0) << "no colour in the line art";
    EXPECT_EQ(alphaAt(again.canvas().picture(), 40, 150), 255) << "its line";

    // Untouched, it is not saved over and leaving does not ask; undo goes past the save.
    save(again);
    EXPECT_EQ(snackBar(), "Nothing changes!");
    again.undo();
    again.undo();
    EXPECT_TRUE(canvas.items().empty());
    EXPECT_TRUE(again.unsaved());
    clearSnackBars();
    testing_support::pressKey(again, GDK_KEY_Escape);
    ASSERT_NE(prompt(), nullptr) << "the undo is something new";
    prompt()->discardButton().clicked();
    ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "/home"; }));
  }
}

// Back, Escape, Ctrl+W and the window's close button ask exactly when something is new since
// the drawing was opened or saved: not right after a save, and after an undo past it.
TEST_F(PaintReopeningTest, EveryWayOutAsksOnlyAboutWhatIsNew) {
  struct Way {
    const char* name;
    std::function<void(PaintWidget&)> go;
    bool closesTheWindow;
  };
  const Way ways[] = {
      {"back control",
       [&](PaintWidget&) { dynamic_cast<Gtk::Button&>(app.onScreen("back-button")).clicked(); },
       false},
      {"Escape", [](PaintWidget& p) { testing_support::pressKey(p, GDK_KEY_Escape); }, false},
      {"the window's close button", [&](PaintWidget&) { app.window().close(); }, true},
      {"Ctrl+W", [](PaintWidget& p) { testing_support::pressKey(p, GDK_KEY_w, GDK_CONTROL_MASK); },
       true},
  };
  auto& navigator = app.root().navigator();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    PaintWidget& paint = open({.address = server.root() + "lines/7.png", .image = {}});
    stroke(paint, 20);
    save(paint);
    paint.undo();
    clearSnackBars();
    way.go(paint);
    testing_support::drainPending();
    ASSERT_NE(prompt(), nullptr) << "an undo past the save asks";
    prompt()->cancelButton().clicked();
    ASSERT_EQ(prompt(), nullptr);
    EXPECT_TRUE(app.window().get_visible());

    paint.redo();  // the drawing is the saved one again
    way.go(paint);
    testing_support::drainPending();
    EXPECT_EQ(prompt(), nullptr) << "nothing new, nothing to ask";
    if (way.closesTheWindow) {
      EXPECT_FALSE(app.window().get_visible());
      app.window().show();
    } else {
      EXPECT_TRUE(runUntil([&] { return navigator.currentPath() == "/home"; }));
    }
  }
}

TEST_F(PaintReopeningTest, StartingAgainClearsTheCanvasAsOneStepThatUndoBringsBack) {
  PaintWidget& paint = open({.address = server.root() + "lines/7.png", .image = {}});
  auto& button = dynamic_cast<Gtk::Button&>(app.onScreen("start-again-button"));
  EXPECT_EQ(std::string(button.get_accessible()->get_name()), "Start again");
  EXPECT_FALSE(button.get_sensitive()) << "nothing to clear";
  stroke(paint, 20);
  stroke(paint, 80);
  EXPECT_TRUE(button.get_sensitive());
  button.clicked();
  EXPECT_TRUE(paint.controller().items().empty());
  EXPECT_FALSE(button.get_sensitive());
  EXPECT_TRUE(paint.unsaved());
  paint.undo();
  EXPECT_EQ(paint.controller().items().size(), 2u) << "one undo brings both strokes back";
  paint.redo();
  save(paint);
  const auto stored = testing_support::finish(DraftImageProvider::db().getDraftForPainting(7));
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->drawing.has_value()) << "a cleared canvas is kept with its history";
}

// Offline, the background of the paint screen cannot be had: a draft still opens, its drawing
// area in its line art's shape.
TEST_F(PaintReopeningTest, ADraftOpensOfflineInTheShapeOfItsLineArt) {
  PaintWidget& first = openFromTile();
  stroke(first, 20);
  save(first);
  clearSnackBars();
  testing_support::pressKey(first, GDK_KEY_Escape);
  ASSERT_TRUE(runUntil([&] { return app.root().navigator().currentPath() == "/home"; }));
  crayonia::AppConfig::ScopedBackgroundUrl gone{server.root() + "static/gone.png"};
  server.respond("/lines/7.png", {404, "{}"});
  testing_support::click(tile(), 20, 20);
  PaintWidget& again = paintScreen();
  EXPECT_EQ(again.controller().items().size(), 1u);
  EXPECT_FALSE(again.backgroundImage());
  EXPECT_EQ(again.canvas().get_allocated_width(), again.canvas().get_allocated_height())
      << "the line art is square";
}

}  // namespace
