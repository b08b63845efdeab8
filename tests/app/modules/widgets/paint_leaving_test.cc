// Saving a drawing as a draft, and leaving the paint screen or closing the window with
// something drawn.
#include "paint_screen_fixture.h"

#include "app/modules/widgets/leave_prompt.h"
#include "app/providers/draft_image_provider.h"
#include "finish.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbufloader.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using crayonia::DraftImage;
using crayonia::DraftImageProvider;
using crayonia::LeavePrompt;
using crayonia::PaintWidget;
using testing_support::finish;
using testing_support::png50;
using testing_support::runUntil;

// Tests the ways off the paint screen once something is drawn, and what a save leaves in the draft
// store. Each test opens a screen under its own draft id, draws, then asks to leave by key, button
// or window close, and reads the result from the prompt, the navigator, the snack bar and the
// store. Saves run on the main loop, so a test either runs the save task to its end or polls until
// its effect shows. The store outlives a single screen, which is why the ids must differ.
class PaintLeavingTest : public testing_support::PaintScreenTest {
 protected:
  // Reads the whole store again on each call, so polling it sees a draft as soon as it is written.
  // The match may be moved out because the loop ends there; no match gives an empty optional.
  std::optional<DraftImage> stored(std::int64_t id) {
    for (DraftImage& draft : finish(DraftImageProvider::db().getAllDraftImages())) {
      if (draft.id == id) return std::move(draft);
    }
    return std::nullopt;
  }

  static void stroke(PaintWidget& paint) {
    testing_support::drag(paint.canvas(), {{20, 20}, {60, 60}});
  }
};

// Closing the loader ends the decoding and throws on a truncated picture, so it has to come before
// the pixbuf is taken.
Glib::RefPtr<Gdk::Pixbuf> decode(const std::vector<std::uint8_t>& png) {
  auto loader = Gdk::PixbufLoader::create();
  loader->write(png.data(), png.size());
  loader->close();
  return loader->get_pixbuf();
}

// A back request with something drawn asks; each answer of the prompt does what it says.
TEST_F(PaintLeavingTest, EachAnswerOfTheLeavePromptDoesWhatItSays) {
  struct Case {
    const char* answer;
    std::function<void(LeavePrompt&)> give;
    bool leaves;
    bool saves;
  };
  const std::vector<Case> cases = {
      {"Cancel", [](LeavePrompt& p) { p.cancelButton().clicked(); }, false, false},
      {"Discard", [](LeavePrompt& p) { p.discardButton().clicked(); }, true, false},
      {"Save", [](LeavePrompt& p) { p.saveButton().clicked(); }, true, true},
      {"Return", [](LeavePrompt& p) { testing_support::pressKey(p, GDK_KEY_Return); }, true, true},
      {"Escape", [](LeavePrompt& p) { testing_support::pressKey(p, GDK_KEY_Escape); }, false,
       false},
  };
  // Raised before each use, so the cases get 101 to 105: a draft stored by "Save" (103) cannot
  // pass for one stored by "Return" (104).
  std::int64_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    PaintWidget& paint = open({.address = {}, .image = png50()}, ++id);
    stroke(paint);
    app.root().snackBars().closeCurrent();  // going back would close it first
    testing_support::pressKey(paint, GDK_KEY_Escape);
    ASSERT_NE(prompt(), nullptr) << "something is drawn: the screen asks";
    EXPECT_EQ(prompt()->saveButton().get_label(), "Save");
    // The window's focus: another test's window on the display may hold the keyboard.
    ASSERT_TRUE(runUntil([&] { return app.window().get_focus() == &prompt()->saveButton(); }));
    c.give(*prompt());
    auto& navigator = app.root().navigator();
    // Only the saving answers are waited for; Discard has to reach the home screen within the
    // click itself.
    if (c.saves) ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "/home"; }));
    EXPECT_EQ(prompt(), nullptr) << "the prompt is closed";
    EXPECT_EQ(navigator.depth(), 1u) << "the stack does not grow";
    EXPECT_EQ(navigator.currentPath(), c.leaves ? "/home" : "paint");
    // Looked at only when the answer keeps the screen; after the others this paint screen is no
    // longer the current one.
    if (!c.leaves) EXPECT_TRUE(paint.controller().changed()) << "the drawing is as it was";
    const std::optional<DraftImage> draft = stored(id);
    EXPECT_EQ(draft.has_value(), c.saves);
    if (draft) {
      EXPECT_TRUE(decode(*draft->image)) << "a PNG picture";
      EXPECT_EQ(snackBar(), "Saved changes successfully!");
    }
  }
}

// The draft is the whole drawing at the drawing area's size, whatever part of it is in view.
TEST_F(PaintLeavingTest, ASaveStoresTheWholeDrawingWhateverTheZoom) {
  PaintWidget& paint = open({.address = {}, .image = png50()}, 200);
  auto& canvas = paint.canvas();
  const int width = canvas.get_allocated_width();
  const int height = canvas.get_allocated_height();
  // A width of 20 puts about 10 px of paint around each one-point stroke, so the pixels sampled
  // below lie well inside the dots, not on a blended edge.
  paint.setFreeStyleStrokeWidth(20);
  testing_support::drag(canvas, {{30, 30}});
  testing_support::drag(canvas, {{width - 30.0, height - 30.0}});
  // Zoomed only after drawing, since the drags take view positions. At 5.0 the view shows a fifth
  // of each side: 200 px of a 1000 px wide canvas, while the second dot would sit at 970.
  canvas.setZoom(5.0, 0, 0);  // only the top-left corner is in view
  dynamic_cast<Gtk::Button&>(app.onScreen("save-button")).clicked();
  ASSERT_TRUE(runUntil([&] { return stored(200).has_value(); }));
  auto picture = decode(*stored(200)->image);
  ASSERT_TRUE(picture);
  const int scale = canvas.get_scale_factor();
  EXPECT_EQ(picture->get_width(), width * scale);
  EXPECT_EQ(picture->get_height(), height * scale);
  // Takes canvas coordinates and returns the alpha byte, the fourth of a pixel. Rows are stepped
  // by the rowstride because they may be padded. At scale 2 with four channels, (30, 30) is row
  // 60, byte 60 * 4 + 3 = 243 of that row.
  auto alphaAt = [&](int x, int y) {
    return picture->get_pixels()[y * scale * picture->get_rowstride() +
                                 x * scale * picture->get_n_channels() + 3];
  };
  EXPECT_EQ(alphaAt(30, 30), 255) << "the dot in view";
  EXPECT_EQ(alphaAt(width - 30, height - 30), 255) << "the dot out of view";
  EXPECT_EQ(alphaAt(width / 2, height / 2), 0);
  EXPECT_EQ(canvas.zoom(), 5.0) << "the view stays as it was";
  EXPECT_EQ(app.root().navigator().currentPath(), "paint");
}

TEST_F(PaintLeavingTest, NothingToSaveOrAFailedSaveKeepsTheScreenAndSaysSo) {
  PaintWidget& paint = open({.address = {}, .image = png50()}, 300);
  // With nothing drawn the save still runs to its end, but leaves only a message: no draft and no
  // loading indicator.
  finish(paint.saveImageToDraft());
  EXPECT_EQ(snackBar(), "Nothing changes!");
  EXPECT_FALSE(stored(300));
  EXPECT_FALSE(app.root().loading().isShowing());

  // The store cannot write: a directory stands where its file would be.
  DraftImageProvider::reset();
  const std::filesystem::path file = DraftImageProvider::databasePath();
  // The database and the two side files SQLite may keep next to it. The path must be free, or the
  // directory could not be created there.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  std::filesystem::create_directories(file);
  std::vector<std::string> logged;
  // Declared after the vector it writes to, so it is destroyed first and never logs into a dead
  // one.
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
  stroke(paint);
  // Clears the "Nothing changes!" message, so the text read after the failure can only come from
  // the second save.
  app.root().snackBars().closeCurrent();
  testing_support::pressKey(paint, GDK_KEY_Escape);
  ASSERT_NE(prompt(), nullptr);
  prompt()->saveButton().clicked();
  ASSERT_TRUE(runUntil([&] { return !logged.empty(); }));
  EXPECT_EQ(logged[0].rfind("Error: PaintSession: saveImageToDraft - error: ", 0), 0u) << logged[0];
  EXPECT_EQ(snackBar(), "Save changes failed. Please try again!");
  EXPECT_EQ(app.root().navigator().currentPath(), "paint") << "nothing is lost";
  EXPECT_TRUE(paint.controller().changed());
  EXPECT_FALSE(app.root().loading().isShowing());

  // Removes the directory, which must still be empty, so that a later test can have a database
  // file at this path again.
  std::filesystem::remove(file);
  DraftImageProvider::reset();
}

// Closing the window (its close button, Ctrl+W, Ctrl+Q) with unsaved strokes asks first.
TEST_F(PaintLeavingTest, ClosingTheWindowWithUnsavedStrokesAsks) {
  Gtk::Window& window = app.window();
  PaintWidget& paint = open({.address = {}, .image = png50()}, 400);
  stroke(paint);
  window.close();
  // GTK delivers the close request from the main loop, not inside close(), so the prompt exists
  // only after pending events have run.
  testing_support::drainPending();
  EXPECT_TRUE(window.get_visible());
  ASSERT_NE(prompt(), nullptr);
  prompt()->cancelButton().clicked();
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_TRUE(window.get_visible()) << "Cancel keeps the window open";

  testing_support::pressKey(paint, GDK_KEY_w, GDK_CONTROL_MASK);
  testing_support::drainPending();
  ASSERT_NE(prompt(), nullptr) << "Ctrl+W asks";
  prompt()->cancelButton().clicked();
  EXPECT_TRUE(window.get_visible());

  testing_support::pressKey(paint, GDK_KEY_q, GDK_CONTROL_MASK);
  testing_support::drainPending();
  ASSERT_NE(prompt(), nullptr) << "Ctrl+Q asks too";
  prompt()->saveButton().clicked();
  // The window hides only after the save has finished, so the draft can be read at once on the
  // next line.
  ASSERT_TRUE(runUntil([&] { return !window.get_visible(); })) << "saved, then closed";
  EXPECT_TRUE(stored(400));
}

// A finished save clears the unsaved state though the stroke is still on the canvas, so what
// counts is change since the last save, not whether anything is drawn.
TEST_F(PaintLeavingTest, AWindowWithNothingUnsavedClosesAtOnce) {
  Gtk::Window& window = app.window();
  PaintWidget& paint = open({.address = {}, .image = png50()}, 500);
  stroke(paint);
  finish(paint.saveImageToDraft());
  EXPECT_FALSE(paint.unsaved());
  window.close();
  testing_support::drainPending();
  EXPECT_FALSE(window.get_visible()) << "everything drawn is saved";
  EXPECT_EQ(prompt(), nullptr);
}

}  // namespace
