// Filling shapes with a tap, and the palette beside the drawing, on the paint screen.
#include "paint_screen_fixture.h"

#include "app/helper/shared_preference_helper.h"
#include "app/modules/widgets/palette_colours.h"
#include "app/modules/widgets/palette_strip.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <cmath>

namespace {

using crayonia::kPalette;
using crayonia::PaintWidget;
using crayonia::PaletteStrip;
using crayonia::SharedPreference;
using testing_support::PaintOnScreenTest;
using testing_support::Pixel;
using testing_support::runUntil;
using testing_support::screenPixel;
using widgets::DrawingMode;

using PaintFillPaletteTest = testing_support::PaintScreenTest;

constexpr std::uint32_t kRed = kPalette[5].argb;  // #E53935
constexpr Pixel kRedPixel{0xE5, 0x39, 0x35};
constexpr Pixel kWhite{255, 255, 255};

PaletteStrip& sidePalette(testing_support::AppHarness& app) {
  auto strips = testing_support::findAll<PaletteStrip>(app.onScreen("palette-side"));
  EXPECT_EQ(strips.size(), 1u);
  return *strips.front();
}

// The line art is a black band across the middle of a 300 px square: a tap above it fills
// the upper half, beneath the band, and nothing below it.
TEST_F(PaintOnScreenTest, ATapFillsTheShapeBeneathTheLinesAsOneUndoableChange) {
  PaintWidget& paint = open({.address = server.root() + "lines/7.png", .image = {}});
  auto& canvas = paint.canvas();
  testing_support::pressKey(paint, GDK_KEY_f);
  ASSERT_EQ(paint.controller().mode(), DrawingMode::Fill);
  EXPECT_TRUE(app.onScreen<Gtk::ToggleButton>("fill-button").get_active());

  // A colour from the palette keeps the fill tool.
  PaletteStrip& palette = sidePalette(app);
  Gtk::ToggleButton& red = palette.paletteSwatches()[5]->button;
  testing_support::click(red, 20, 20);
  ASSERT_TRUE(runUntil([&] { return paint.controller().colour() == kRed; }));
  EXPECT_EQ(paint.controller().mode(), DrawingMode::Fill);
  EXPECT_TRUE(red.get_active());

  // Points of the line art, wherever the view shows it.
  auto pixel = [&](double x, double y) {
    const auto [vx, vy] = testing_support::onView(canvas, x, y);
    return screenPixel(canvas, vx, vy);
  };
  auto click = [&](double x, double y) {
    const auto [vx, vy] = testing_support::onView(canvas, x, y);
    testing_support::click(canvas, vx, vy);
  };
  click(100, 60);
  ASSERT_TRUE(runUntil([&] { return pixel(100, 100) == kRedPixel; })) << pixel(100, 100);
  // Right up to the line, and nothing past it.
  EXPECT_EQ(pixel(100, 139), kRedPixel) << "no seam along the line";
  EXPECT_EQ(pixel(100, 150), (Pixel{0, 0, 0})) << "the line stays on top";
  EXPECT_EQ(pixel(100, 200), kWhite);
  EXPECT_EQ(paint.controller().items().size(), 1u);
  EXPECT_TRUE(paint.unsaved()) << "the leave prompt asks about a fill";
  EXPECT_EQ(paint.recentColours().front(), kRed);

  // A tap on the line fills nothing.
  click(100, 150);
  click(100, 60);  // the same shape again: a second item
  ASSERT_TRUE(runUntil([&] { return paint.controller().items().size() == 2; }));

  paint.undo();
  paint.undo();
  ASSERT_TRUE(runUntil([&] { return pixel(100, 100) == kWhite; }));
  paint.redo();
  ASSERT_TRUE(runUntil([&] { return pixel(100, 100) == kRedPixel; }));

  // The fill lies in the picture's own pixels: it keeps its shape in a smaller window and
  // zoomed in. (A full-screen window keeps the output's size.)
  if (!testing_support::onWayland(app.window())) {
    app.window().resize(800, 500);
    ASSERT_TRUE(runUntil([&] { return app.window().get_allocated_width() == 800; }));
  }
  testing_support::pressKey(paint, GDK_KEY_equal, GDK_CONTROL_MASK);
  ASSERT_GT(canvas.zoom(), 1.0);
  ASSERT_TRUE(runUntil([&] { return pixel(100, 100) == kRedPixel; })) << pixel(100, 100);
  EXPECT_EQ(pixel(100, 138), kRedPixel);
  EXPECT_EQ(pixel(100, 200), kWhite);

  // The eraser takes a fill away as it does a stroke.
  testing_support::pressKey(paint, GDK_KEY_0, GDK_CONTROL_MASK);
  paint.toggleFreeStyleErase();
  const auto [fromX, fromY] = testing_support::onView(canvas, 20, 100);
  const auto [toX, toY] = testing_support::onView(canvas, 280, 100);
  testing_support::drag(canvas, {{fromX, fromY}, {toX, toY}});
  ASSERT_TRUE(runUntil([&] { return pixel(100, 100) == kWhite; }));
  EXPECT_EQ(pixel(100, 60), kRedPixel);
}

TEST_F(PaintFillPaletteTest, ThePaletteSetsTheColourMarksItAndRemembersTheColoursUsed) {
  // Other tests in this process may have left colours behind.
  bool cleared = false;
  SharedPreference::whenOpen([&] {
    async::spawn([](bool& done) -> async::Task<void> {
      co_await SharedPreference::set(SharedPreference::kRecentColours, "");
      done = true;
    }(cleared));
  });
  ASSERT_TRUE(runUntil([&] { return cleared; }));
  PaintWidget& paint = open({.address = {}, .image = testing_support::png50()});
  auto& controller = paint.controller();
  PaletteStrip& palette = sidePalette(app);
  EXPECT_TRUE(app.onScreen("palette-side").get_visible()) << "a wide window shows it";
  EXPECT_FALSE(app.onScreen("palette-button").get_visible());
  // The colour in use, in no palette yet, shows marked among the recent ones from the start.
  ASSERT_TRUE(runUntil([&] { return palette.recentSwatches().size() == 1; }));
  EXPECT_EQ(palette.recentSwatches()[0]->argb, controller.colour());
  EXPECT_TRUE(palette.recentSwatches()[0]->button.get_active());
  EXPECT_TRUE(paint.recentColours().empty()) << "remembered only once drawn with";

  // A swatch picked while erasing goes back to the brush.
  paint.toggleFreeStyleErase();
  Gtk::ToggleButton& green = palette.paletteSwatches()[11]->button;
  testing_support::click(green, 20, 20);
  ASSERT_TRUE(runUntil([&] { return controller.colour() == kPalette[11].argb; }));
  EXPECT_EQ(controller.mode(), DrawingMode::Draw);
  controller.setColour(kPalette[0].argb);
  EXPECT_TRUE(palette.paletteSwatches()[0]->button.get_active()) << "the colour in use";
  EXPECT_FALSE(green.get_active());

  // Colours count as used when something is drawn with them, newest first.
  for (std::uint32_t colour : {kPalette[11].argb, kPalette[0].argb}) {
    controller.setColour(colour);
    testing_support::drag(paint.canvas(), {{10, 10}, {30, 30}});
  }
  const std::vector<std::uint32_t> used{kPalette[0].argb, kPalette[11].argb};
  EXPECT_EQ(paint.recentColours(), used);
  ASSERT_EQ(palette.recentSwatches().size(), 2u);
  EXPECT_EQ(palette.recentSwatches()[0]->button.get_accessible()->get_name(), "Black");
  ASSERT_TRUE(runUntil([&] {
    return SharedPreference::get(SharedPreference::kRecentColours) == "#000000,#43a047";
  })) << SharedPreference::get(SharedPreference::kRecentColours);

  // The next paint screen starts with them.
  PaintWidget& next = open({.address = {}, .image = testing_support::png50()}, 8);
  EXPECT_EQ(next.recentColours(), used);
  ASSERT_EQ(sidePalette(app).recentSwatches().size(), 3u) << "and the colour in use first";
  EXPECT_EQ(sidePalette(app).recentSwatches()[0]->argb, next.controller().colour());

  // A narrow window has the palette behind a button; a pick closes it.
  app.window().resize(800, 600);
  ASSERT_TRUE(runUntil([&] { return !app.onScreen("palette-side").get_visible(); }));
  auto& button = app.onScreen<Gtk::MenuButton>("palette-button");
  EXPECT_TRUE(button.get_visible());
  EXPECT_EQ(button.get_accessible()->get_name(), "Colours");
  button.clicked();
  Gtk::Popover& popover = *button.get_popover();
  ASSERT_TRUE(runUntil([&] { return popover.get_mapped(); }));
  auto strips = testing_support::findAll<PaletteStrip>(popover);
  ASSERT_EQ(strips.size(), 1u);
  Gtk::ToggleButton& brown = strips.front()->paletteSwatches()[19]->button;
  testing_support::waitForFrame(brown);
  testing_support::click(brown, 20, 20);
  ASSERT_TRUE(runUntil([&] { return next.controller().colour() == kPalette[19].argb; }));
  EXPECT_TRUE(runUntil([&] { return !popover.get_visible(); }));
}

}  // namespace
