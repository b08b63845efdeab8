// Every screen and dialog in the smallest window the app allows, less a header bar's height:
// the window keeps that size, and every control lies whole inside it.
#include "app/common/app_config.h"
#include "app/modules/widgets/paint_widget.h"
#include "app_harness.h"
#include "main_loop.h"
#include "pictures.h"
#include "scripted_server.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/range.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::AppHarness;
using testing_support::runUntil;
using testing_support::ScriptedServer;

// 720x540 is the window's least size; a header bar takes up to 60 px of it.
constexpr int kWidth = 720;
// 540 less 60 leaves 480, so the screens are laid out in the room that remains under the tallest
// header bar.
constexpr int kHeight = 480;

// Builds twelve records of one shape, used for pictures and books alike. `key` only goes into the
// name, as in "Picture with a rather long name number 12", so that tiles must cope with text wider
// than themselves.
json records(const char* key) {
  json list = json::array();
  for (int id = 1; id <= 12; ++id) {
    list.push_back(
        {{"id", id},
         {"name", std::string(key) + " with a rather long name number " + std::to_string(id)},
         {"image_url", ""},
         {"coloring_url", "x"},
         {"created_at", "c"},
         {"updated_at", "u"}});
  }
  return list;
}

class SmallWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One answer serves every scripted request: it carries the pictures and the books, each under
    // its own key, and a single page.
    server.setScript([](const ScriptedServer::Request&) {
      return ScriptedServer::Response{200, json{{"pagination", {{"total_pages", 1}}},
                                                {"coloring_images", records("Picture")},
                                                {"coloring_books", records("Book")}}
                                               .dump()};
    });
    auto background = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 300);
    server.respond("/static/background.png",
                   {200, testing_support::pngOf(background), "image/png"});
    // A fatal failure here keeps the test body from running. The resize is only a request to the
    // toolkit; expectFits checks later that it took effect.
    ASSERT_TRUE(app.waitUntilReady());
    app.window().resize(kWidth, kHeight);
  }

  // The window keeps its size, and the controls of `screen` lie whole inside it, but for those
  // in a scrolled area, which lies whole inside it and scrolls to whichever takes the focus.
  void expectFits(Gtk::Widget& screen, const std::string& what) {
    // Layout happens in the main loop and with the frame clock. Without these two waits the sizes
    // read below could belong to the screen before.
    testing_support::drainPending();
    testing_support::waitForFrame(app.window());
    // GTK enlarges a window whose content needs more room than it has, so a screen that is too
    // wide shows here as a width above 720.
    EXPECT_EQ(app.window().get_allocated_width(), kWidth) << what;
    EXPECT_EQ(app.window().get_allocated_height(), kHeight) << what;
    int controls = 0;
    for (Gtk::Widget* widget : testing_support::descendants(screen)) {
      // The focus test brings in widgets of the app's own that are none of the four toolkit types.
      const bool control = dynamic_cast<Gtk::Button*>(widget) ||
                           dynamic_cast<Gtk::Entry*>(widget) || dynamic_cast<Gtk::Range*>(widget) ||
                           dynamic_cast<Gtk::ScrolledWindow*>(widget) || widget->get_can_focus();
      // Pages that are not showing are unmapped and have no meaningful place in the window.
      if (!control || !widget->is_visible() || !widget->get_mapped()) continue;
      // A scrollbar is a Gtk::Range too, so it passed the test above and has to be left out by
      // name.
      if (dynamic_cast<Gtk::Scrollbar*>(widget)) continue;
      bool scrolled = false;
      // The search starts at the parent, so an outermost scrolled window does not count as
      // scrolled itself: its own edges are checked, those of its content are not.
      for (Gtk::Widget* up = widget->get_parent(); up; up = up->get_parent()) {
        scrolled = scrolled || dynamic_cast<Gtk::ScrolledWindow*>(up);
      }
      const int width = widget->get_allocated_width();
      const int height = widget->get_allocated_height();
      const std::string name =
          what + ": " + G_OBJECT_TYPE_NAME(widget->gobj()) + " " + std::string(widget->get_name());
      ++controls;
      // GTK reports 1x1 for a widget that was never given room, hence more than 1 and not more
      // than 0.
      EXPECT_GT(width, 1) << name;
      EXPECT_GT(height, 1) << name;
      if (scrolled) continue;
      int x = 0;
      int y = 0;
      // Allocations are relative to other origins, so the corner is first put in window
      // coordinates. A button 100 wide at x = 640 would end at 740 and fail against 720.
      widget->translate_coordinates(app.window(), 0, 0, x, y);
      EXPECT_GE(x, 0) << name;
      EXPECT_GE(y, 0) << name;
      EXPECT_LE(x + width, kWidth) << name;
      EXPECT_LE(y + height, kHeight) << name;
    }
    // Without this, a screen on which no control was found would pass unchecked.
    EXPECT_GT(controls, 0) << what;
  }

  // The order matters: the two overrides take their address from the server, and the app starts
  // last, when both are in force. Destruction runs the other way, so the app goes first.
  ScriptedServer server;
  crayonia::AppConfig::ScopedServerRoot root{server.root()};
  crayonia::AppConfig::ScopedBackgroundUrl background{server.root() + "static/background.png"};
  AppHarness app;
};

// Each screen is popped before the next is pushed, except the paint screen, which stays beneath
// its dialogs.
TEST_F(SmallWindowTest, EveryScreenFitsTheSmallestWindow) {
  auto& navigator = app.root().navigator();
  for (int tab = 0; tab < 4; ++tab) {
    dynamic_cast<Gtk::Button&>(app.widget("tab-" + std::to_string(tab))).clicked();
    testing_support::drainPending();
    expectFits(*navigator.currentWidget(), "home tab " + std::to_string(tab));
  }

  navigator.toNamed("/search");
  app.onScreen<Gtk::Entry>("search-field").set_text("cat");
  testing_support::drainPending();
  expectFits(*navigator.currentWidget(), "search");
  navigator.pop();

  for (const char* path : {"/setting", "/language"}) {
    navigator.toNamed(path);
    expectFits(*navigator.currentWidget(), path);
    navigator.pop();
  }
  for (const char* path : {"/coloring-book-detail", "/book-detail"}) {
    navigator.toNamed(path, {{"book_id", 3}, {"book_title", "A book with a long title indeed"}});
    expectFits(*navigator.currentWidget(), path);
    navigator.pop();
  }

  // The picture is a 50x50 pixbuf made in memory, so the screen needs no line art from the server.
  navigator.push(
      [] {
        return std::make_unique<crayonia::PaintWidget>(
            crayonia::PaintPicture{
                .address = {}, .image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 50, 50)},
            1);
      },
      "paint");
  auto& paint = dynamic_cast<crayonia::PaintWidget&>(*navigator.currentWidget());
  // expectFits passes over unmapped widgets, so the canvas must be mapped before it is measured.
  ASSERT_TRUE(runUntil([&] { return paint.canvas().get_mapped(); }));
  expectFits(paint, "paint");

  dynamic_cast<Gtk::Button&>(app.onScreen("colour-button")).clicked();
  ASSERT_TRUE(navigator.topIsDialog());
  expectFits(*navigator.currentWidget(), "colour dialog");
  navigator.pop();

  // With a stroke on the canvas, going back is expected to put a prompt on top. Popping that
  // prompt leaves the paint screen in place for the render button.
  testing_support::drag(paint.canvas(), {{20, 20}, {60, 60}});
  app.root().back();
  ASSERT_TRUE(navigator.topIsDialog());
  expectFits(*navigator.currentWidget(), "leave prompt");
  navigator.pop();

  dynamic_cast<Gtk::Button&>(app.onScreen("render-button")).clicked();
  ASSERT_TRUE(navigator.topIsDialog());
  // The dialog opens before its content is there; measuring at once would miss the rendered
  // picture.
  ASSERT_TRUE(runUntil([&] { return app.onScreen("render-content").get_mapped(); }));
  expectFits(*navigator.currentWidget(), "rendered picture");
  navigator.pop();
}

}  // namespace
