// Strokes from the display's own pointer, as a mouse draws them: the events come from the X
// server (XTest), not from GTK's event handling.
#include "paint_screen_fixture.h"

#include "main_loop.h"
#include "widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Last: Xlib's macros must not meet the toolkit's C++ headers.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

using testing_support::kStartColourPixel;
using testing_support::PaintOnScreenTest;
using testing_support::Pixel;
using testing_support::runUntil;
using testing_support::screenPixel;
using widgets::CanvasPoint;
using widgets::ColourStroke;

using PaintPointerTest = PaintOnScreenTest;

const ColourStroke* lastStroke(const widgets::CanvasModel& model) {
  if (model.itemsView().empty()) return nullptr;
  return std::get_if<ColourStroke>(&model.itemsView().back().shape);
}

TEST_F(PaintPointerTest, AStrokeKeepsEveryPositionOfThePointerInOrderAndShowsOnTheWindow) {
  crayonia::PaintWidget& paint = open({.address = server.root() + "lines/7.png", .image = {}});
  auto& canvas = paint.canvas();
  Display* x = GDK_DISPLAY_XDISPLAY(canvas.get_display()->gobj());
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(canvas.get_window()->gobj(), &originX, &originY);
  const int scale = canvas.get_scale_factor();
  auto moveTo = [&](double px, double py) {
    XTestFakeMotionEvent(x, -1, int((originX + px) * scale), int((originY + py) * scale),
                         CurrentTime);
  };

  // A zigzag across the line at y = 150, each position a few pixels from the last.
  std::vector<std::pair<int, int>> path;
  for (int i = 0; i <= 24; ++i) path.emplace_back(60 + 7 * i, 120 + (i % 2 ? 9 : 0) + 2 * i);
  moveTo(path[0].first, path[0].second);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  for (std::size_t i = 1; i < path.size(); ++i) moveTo(path[i].first, path[i].second);
  XFlush(x);
  ASSERT_TRUE(runUntil([&] {
    const ColourStroke* stroke = lastStroke(paint.controller());
    return stroke && stroke->points.size() == path.size();
  })) << "every motion becomes a point of the stroke";
  EXPECT_TRUE(paint.controller().stroking());
  const Pixel blue = kStartColourPixel;
  EXPECT_EQ(screenPixel(canvas, path[3].first, path[3].second), blue)
      << "on the window while the button is still held";

  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(runUntil([&] { return !paint.controller().stroking(); }));
  const ColourStroke* stroke = lastStroke(paint.controller());
  ASSERT_NE(stroke, nullptr);
  ASSERT_EQ(stroke->points.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const CanvasPoint expected = canvas.toCanvas(path[i].first, path[i].second);
    EXPECT_NEAR(stroke->points[i].x, expected.x, 1.0 / scale) << i;
    EXPECT_NEAR(stroke->points[i].y, expected.y, 1.0 / scale) << i;
  }
  for (auto [px, py] : {path[1], path[4], path[24]}) {
    EXPECT_EQ(screenPixel(canvas, px, py), blue) << px << "," << py;
  }
  EXPECT_EQ(screenPixel(canvas, 200, 150), (Pixel{0, 0, 0})) << "the line stays on top";
}

}  // namespace
