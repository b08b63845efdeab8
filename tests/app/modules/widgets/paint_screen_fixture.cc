/*
 * Serves and opens the paint screen for the tests: SetUp puts a background and a line art on the
 * local server, and `open` shows a PaintWidget in the app and hands it over once it can be drawn
 * on. The pictures are painted with cairo and turned into PNG bytes, so no image files are needed.
 * `snackBar` and `prompt` read what the app shows at that moment, so any waiting is up to the
 * test.
 */
#include "paint_screen_fixture.h"

#include "main_loop.h"
#include "pictures.h"
#include "widgets.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace testing_support {

std::string png(int width, int height,
                const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  draw(Cairo::Context::create(surface));
  return pngOf(surface);
}

std::string lineArt() {
  return png(300, 300, [](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(0, 0, 0);
    cr->rectangle(0, 140, 300, 20);
    cr->fill();
  });
}

std::pair<int, int> onView(const widgets::CanvasView& view, double x, double y) {
  // Inverts `toCanvas` from two samples, taking one scale for both axes. With the origin at -50
  // and half a canvas unit per pixel, x = 100 lies at pixel (100 + 50) / 0.5 = 300.
  const widgets::CanvasPoint origin = view.toCanvas(0, 0);
  const double perPixel = view.toCanvas(1, 0).x - origin.x;
  return {int(std::lround((x - origin.x) / perPixel)), int(std::lround((y - origin.y) / perPixel))};
}

Glib::RefPtr<Gdk::Pixbuf> png50() {
  return Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 50, 50);
}

void PaintScreenTest::SetUp() {
  server.respond("/static/background.png",
                 {200, png(400, 300, [](const auto& cr) { cr->paint(); }), "image/png"});
  server.respond("/lines/7.png", {200, lineArt(), "image/png"});
}

void PaintOnScreenTest::SetUp() {
  // GTEST_SKIP returns from here, so a skipped test sets up no replies.
  if (!std::getenv("CRAYONIA_TEST_OWN_DISPLAY")) GTEST_SKIP() << "needs a display of its own";
  PaintScreenTest::SetUp();
}

crayonia::PaintWidget& PaintScreenTest::open(crayonia::PaintPicture picture, std::int64_t id) {
  app.root().navigator().replace(
      [picture, id] { return std::make_unique<crayonia::PaintWidget>(picture, id); }, "paint");
  auto& paint = dynamic_cast<crayonia::PaintWidget&>(*app.root().navigator().currentWidget());
  EXPECT_TRUE(runUntil([&] {
    return paint.canvas().get_mapped() && paint.canvas().get_allocated_width() > 100 &&
           paint.canvas().picture();
  }));
  // A window going full screen (on Wayland) is still taking its size; the drawing, which keeps
  // to the picture in the middle of the view, would move with it under a test's strokes.
  if (onWayland(app.window())) {
    EXPECT_TRUE(runUntil([&] {
      return (gdk_window_get_state(app.window().get_window()->gobj()) &
              GDK_WINDOW_STATE_FULLSCREEN) != 0;
    }));
  }
  Gdk::Rectangle size;
  EXPECT_TRUE(runUntil([&] {
    waitForFrame(paint.canvas());
    const Gdk::Rectangle now(0, 0, paint.canvas().get_allocated_width(),
                             paint.canvas().get_allocated_height());
    // `exchange` stores the new size and returns the one before, so this holds once two passes in
    // a row agree; the first compares with an empty rectangle.
    return std::exchange(size, now) == now;
  }));
  return paint;
}

std::string PaintScreenTest::snackBar() {
  const auto& bar = app.root().snackBars().current();
  return bar ? bar->message : "";
}

crayonia::LeavePrompt* PaintScreenTest::prompt() {
  auto& navigator = app.root().navigator();
  return navigator.topIsDialog() ? dynamic_cast<crayonia::LeavePrompt*>(navigator.currentWidget())
                                 : nullptr;
}

}  // namespace testing_support
