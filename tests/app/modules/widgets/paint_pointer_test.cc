// Strokes from the display's own pointer, as a mouse draws them: the events come from the X
// server (XTest), through the compositor on Wayland, not from GTK's event handling.
#include "paint_screen_fixture.h"

#include "main_loop.h"
#include "screen.h"
#include "widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testing_support::kStartColourPixel;
using testing_support::onWayland;
using testing_support::PaintOnScreenTest;
using testing_support::Pixel;
using testing_support::runUntil;
using testing_support::screenPixel;
using testing_support::ScreenPointer;
using testing_support::showsNow;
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
  const int scale = canvas.get_scale_factor();
  ScreenPointer pointer(canvas);

  // A zigzag across the line at y = 150, each position a few pixels from the last.
  std::vector<std::pair<int, int>> path;
  for (int i = 0; i <= 24; ++i) {
    path.push_back(testing_support::onView(canvas, 60 + 7 * i, 120 + (i % 2 ? 9 : 0) + 2 * i));
  }
  const auto [lineX, lineY] = testing_support::onView(canvas, 200, 150);
  ASSERT_TRUE(runUntil([&] {
    return screenPixel(canvas, lineX, lineY) == Pixel{0, 0, 0};
  })) << "the display shows the picture";
  pointer.moveTo(path[0].first, path[0].second);
  ASSERT_TRUE(pointer.reaches(path[0].first, path[0].second));
  pointer.press();
  auto pointsDrawn = [&] {
    const ColourStroke* stroke = lastStroke(paint.controller());
    return stroke ? stroke->points.size() : 0;
  };
  for (std::size_t i = 1; i < path.size(); ++i) {
    pointer.moveTo(path[i].first, path[i].second);
    // A compositor passes on the last of the motions it has at each of its frames, so there a
    // mouse's motions come one by one; on X11 they come in a burst.
    if (onWayland(canvas)) ASSERT_TRUE(runUntil([&] { return pointsDrawn() == i + 1; })) << i;
  }
  ASSERT_TRUE(runUntil([&] { return pointsDrawn() == path.size(); }))
      << "every motion becomes a point of the stroke";
  EXPECT_TRUE(paint.controller().stroking());
  const Pixel blue = kStartColourPixel;
  // Every step shows as it is drawn: the first and the last while the button is still held.
  for (auto [px, py] : {path[3], path[23]}) {
    EXPECT_TRUE(showsNow(canvas, px, py, blue))
        << "on the display while the button is held, at " << px << "," << py << ": "
        << screenPixel(canvas, px, py);
  }

  pointer.release();
  // Out of the way of what is read next: a compositor draws the pointer into its output.
  pointer.moveTo(0, 0);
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
    EXPECT_TRUE(showsNow(canvas, px, py, blue))
        << px << "," << py << ": " << screenPixel(canvas, px, py);
  }
  EXPECT_EQ(screenPixel(canvas, lineX, lineY), (Pixel{0, 0, 0})) << "the line stays on top";
}

}  // namespace
