// The paint screen in the whole app, with its pictures served by a local HTTP server.
#include "paint_screen_fixture.h"

#include "app/common/app_config.h"
#include "app/modules/widgets/colour_dialog.h"
#include "app/modules/widgets/paint_widget.h"
#include "app_harness.h"
#include "main_loop.h"
#include "pictures.h"
#include "scripted_server.h"
#include "theme/colour.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <giomm/settings.h>
#include <gtest/gtest.h>
#include <gtkmm/revealer.h>

#include <cmath>
#include <functional>

namespace {

using crayonia::PaintPicture;
using crayonia::PaintWidget;
using testing_support::AppHarness;
using testing_support::kStartColourPixel;
using testing_support::PaintOnScreenTest;
using testing_support::PaintScreenTest;
using testing_support::Pixel;
using testing_support::png;
using testing_support::png50;
using testing_support::runUntil;
using testing_support::screenPixel;
using testing_support::ScriptedServer;
using testing_support::showsNow;
using widgets::DrawingMode;

using PaintWidgetTest = PaintScreenTest;

// The reply for lines/7.png has its black band over rows 140 to 159, so the stroke from y = 60 to
// 240 crosses it. The points read at 80 and 220 see the colour on both sides, 150 the band itself,
// and x = 200 the paper beside the stroke.
TEST_F(PaintOnScreenTest, StrokesGoBeneathTheLinesOfAPictureFromTheCatalogue) {
  PaintWidget& paint = open({.address = server.root() + "lines/7.png", .image = {}});
  EXPECT_EQ(paint.id(), 7);
  auto& canvas = paint.canvas();
  // The drawing area takes the background's shape (4:3) in the middle of the body.
  const double ratio = double(canvas.get_allocated_width()) / canvas.get_allocated_height();
  EXPECT_NEAR(ratio, 4.0 / 3.0, 0.02);

  // A vertical stroke across the line at x = 100 of the line art (which fits unscaled).
  auto at = [&](double x, double y) { return testing_support::onView(canvas, x, y); };
  auto pixel = [&](double x, double y) {
    const auto [vx, vy] = at(x, y);
    return screenPixel(canvas, vx, vy);
  };
  std::vector<std::pair<double, double>> path;
  for (int y : {60, 120, 180, 240}) path.push_back(at(100, y));
  testing_support::drag(canvas, path);
  // The stroke may reach the screen some time after the drag, so the first read waits; the reads
  // after it take the screen as it then stands.
  ASSERT_TRUE(runUntil([&] { return pixel(100, 80) == kStartColourPixel; })) << pixel(100, 80);
  EXPECT_EQ(pixel(100, 150), (Pixel{0, 0, 0})) << "the line stays on top";
  EXPECT_EQ(pixel(100, 220), kStartColourPixel);
  EXPECT_EQ(pixel(200, 80), (Pixel{255, 255, 255})) << "white backdrop elsewhere";
  EXPECT_TRUE(paint.controller().changed());
}

// A stroke is put on screen as it is drawn, by the canvas alone; where the translucent
// stroke-width panel lies over it, the panel still shows, with the stroke beneath it.
TEST_F(PaintOnScreenTest, AStrokeUnderTheStrokeWidthPanelShowsThroughIt) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto& canvas = paint.canvas();
  Gtk::Widget& panel = app.onScreen("stroke-width-panel");
  int left = 0;
  int top = 0;
  ASSERT_TRUE(panel.translate_coordinates(canvas, 0, 0, left, top));
  const int x = left + 3;
  const int y = top + panel.get_allocated_height() / 2;
  ASSERT_LT(y, canvas.get_allocated_height()) << "the panel lies over the drawing";
  ASSERT_TRUE(runUntil([&] {
    return screenPixel(canvas, x, y) == Pixel{255, 255, 255};
  })) << "the panel over white: "
      << screenPixel(canvas, x, y);

  // The last point lies 4 pixels below the sample, so the stroke passes under the sample instead
  // of ending on it.
  testing_support::drag(canvas,
                        {{double(x), y - 60.0}, {double(x), y - 30.0}, {double(x), y + 4.0}});
  const Pixel blue = kStartColourPixel;
  EXPECT_TRUE(showsNow(canvas, x, y - 45, blue))
      << "above the panel, at once: " << screenPixel(canvas, x, y - 45);
  // 60% white over the stroke, at the next frame.
  auto blended = [&] {
    // 0.6 * 255 + 0.4 * (2, 132, 199) gives 153.8, 205.8 and 232.6; two levels either way leave
    // room for rounding.
    const Pixel p = screenPixel(canvas, x, y);
    return std::abs(p.r - 154) <= 2 && std::abs(p.g - 206) <= 2 && std::abs(p.b - 233) <= 2;
  };
  EXPECT_TRUE(runUntil(blended)) << screenPixel(canvas, x, y);
}

// Steps of a stroke are composed off screen, small ones in an image kept from one to the next;
// each lands where it belongs, whether it is smaller or larger than the one before.
TEST_F(PaintOnScreenTest, EveryStepOfAStrokeShowsAtOnceWhateverItsSize) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto& canvas = paint.canvas();
  int panelLeft = 0;
  int panelTop = 0;
  ASSERT_TRUE(
      app.onScreen("stroke-width-panel").translate_coordinates(canvas, 0, 0, panelLeft, panelTop));
  const double right = canvas.get_allocated_width() - 20.0;
  // The path stays above the panel, whose blend would change the colours read.
  const double bottom = panelTop - 20.0;
  ASSERT_GT((right - 20) * (bottom - 20), 512.0 * 512.0) << "the first step is a large one";

  // After the large first step come boxes of 30x6, 120x100 and 8x40, so there is a step after a
  // larger one and a step after a smaller one.
  const std::vector<std::pair<double, double>> path{{20, 20},
                                                    {right, bottom},
                                                    {right - 30, bottom - 6},
                                                    {right - 150, bottom - 106},
                                                    {right - 142, bottom - 146}};
  testing_support::drag(canvas, path);
  const Pixel blue = kStartColourPixel;
  const Pixel white{255, 255, 255};
  for (std::size_t i = 1; i < path.size(); ++i) {
    // The middle of a step is read because its ends are shared with its neighbours, which could
    // cover for a step that was not shown.
    const int x = int(std::lround((path[i - 1].first + path[i].first) / 2));
    const int y = int(std::lround((path[i - 1].second + path[i].second) / 2));
    EXPECT_TRUE(showsNow(canvas, x, y, blue)) << "step " << i << ": " << screenPixel(canvas, x, y);
  }
  // Beside the last, narrow step, within the larger image kept from the one before it.
  EXPECT_EQ(screenPixel(canvas, int(right - 146 + 8), int(bottom - 126)), white);
}

// The eraser button toggles: pressed while erasing it leaves no mode at all, while the brush and
// fill buttons pressed again keep theirs. Each row is a press and the mode it leads to from the
// row before, so the order of the table matters: the second row gives None because the first gave
// Erase. The width panel is hidden in None as well as in Fill, and has to come back afterwards.
TEST_F(PaintWidgetTest, ModesFollowTheToolButtons) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto& controller = paint.controller();
  auto press = [&](const char* name) { dynamic_cast<Gtk::Button&>(app.onScreen(name)).clicked(); };
  struct Step {
    const char* button;
    DrawingMode mode;
  };
  EXPECT_EQ(controller.mode(), DrawingMode::Draw);
  for (Step step :
       {Step{"eraser-button", DrawingMode::Erase}, Step{"eraser-button", DrawingMode::None},
        Step{"eraser-button", DrawingMode::Erase}, Step{"brush-button", DrawingMode::Draw},
        Step{"brush-button", DrawingMode::Draw}, Step{"eraser-button", DrawingMode::Erase},
        Step{"eraser-button", DrawingMode::None}, Step{"brush-button", DrawingMode::Draw},
        Step{"fill-button", DrawingMode::Fill}, Step{"fill-button", DrawingMode::Fill},
        Step{"eraser-button", DrawingMode::Erase}, Step{"fill-button", DrawingMode::Fill},
        Step{"brush-button", DrawingMode::Draw}}) {
    press(step.button);
    EXPECT_EQ(controller.mode(), step.mode) << step.button;
    // A fill has no width to set.
    EXPECT_EQ(app.onScreen("stroke-width-panel").get_visible(),
              step.mode == DrawingMode::Draw || step.mode == DrawingMode::Erase);
  }
}

// One stroke runs through the whole test: it is drawn, undone with the button, brought back with
// Ctrl+Y and undone again with Ctrl+Z. The buttons and `changed` have to follow, and switching
// tools in between must not drop the redo.
TEST_F(PaintWidgetTest, ToolRowFollowsTheCanvas) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto& undo = app.onScreen("undo-button");
  auto& redo = app.onScreen("redo-button");
  EXPECT_FALSE(undo.get_sensitive());
  EXPECT_FALSE(redo.get_sensitive());
  testing_support::drag(paint.canvas(), {{20, 20}, {40, 40}});
  EXPECT_TRUE(undo.get_sensitive());
  dynamic_cast<Gtk::Button&>(undo).clicked();
  EXPECT_FALSE(paint.controller().changed()) << "everything undone: nothing changed";
  EXPECT_TRUE(redo.get_sensitive());

  auto* eraserIcon = dynamic_cast<Gtk::Image*>(
      dynamic_cast<Gtk::Button&>(app.onScreen("eraser-button")).get_image());
  ASSERT_NE(eraserIcon, nullptr);
  EXPECT_EQ(eraserIcon->get_pixel_size(), 24);
  // The mode is still Draw here, so one toggle turns erasing on, and the eraser's icon grows from
  // 24 to 26 pixels with it.
  paint.toggleFreeStyleErase();
  EXPECT_EQ(eraserIcon->get_pixel_size(), 26);

  // Keyboard: E and B switch tools, Ctrl+Z and Ctrl+Y step through the history.
  testing_support::pressKey(paint, GDK_KEY_b);
  EXPECT_EQ(paint.controller().mode(), DrawingMode::Draw);
  testing_support::pressKey(paint, GDK_KEY_e);
  EXPECT_EQ(paint.controller().mode(), DrawingMode::Erase);
  testing_support::pressKey(paint, GDK_KEY_y, GDK_CONTROL_MASK);
  EXPECT_TRUE(paint.controller().changed());
  testing_support::pressKey(paint, GDK_KEY_z, GDK_CONTROL_MASK);
  EXPECT_FALSE(paint.controller().changed());
  testing_support::pressKey(paint, GDK_KEY_equal, GDK_CONTROL_MASK);
  EXPECT_GT(paint.canvas().zoom(), 1.0);
  testing_support::pressKey(paint, GDK_KEY_0, GDK_CONTROL_MASK);
  EXPECT_EQ(paint.canvas().zoom(), 1.0);
}

// The starting width of 5 lies between two even widths and is kept as it is; snapping comes with
// the first move of the slider.
TEST_F(PaintWidgetTest, StrokeWidthStartsAtFiveAndSnapsToEvenWidths) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto& slider = dynamic_cast<Gtk::Scale&>(app.onScreen("stroke-width-slider"));
  EXPECT_EQ(slider.get_value(), 5.0);
  EXPECT_EQ(slider.get_adjustment()->get_lower(), 2.0);
  EXPECT_EQ(slider.get_adjustment()->get_upper(), 40.0);
  EXPECT_EQ(paint.controller().strokeWidth(), 5.0);
  slider.grab_focus();
  testing_support::pressKey(slider, GDK_KEY_Right);
  EXPECT_EQ(std::fmod(slider.get_value(), 2.0), 0.0) << slider.get_value();
  EXPECT_EQ(paint.controller().strokeWidth(), slider.get_value());
  EXPECT_LE(app.onScreen("stroke-width-panel").get_allocated_width(), 600);
  // The nearest even width wins: 2.9 is 0.9 from 2 and 1.1 from 4, so it gives 2, while 3.1 gives
  // 4. Values outside the slider's range of 2 to 40 end at its limits: 55 gives 40 and -3 gives 2.
  for (auto [value, snapped] : {std::pair{2.9, 2.0}, std::pair{3.1, 4.0}, std::pair{39.2, 40.0},
                                std::pair{55.0, 40.0}, std::pair{-3.0, 2.0}}) {
    EXPECT_EQ(crayonia::StrokeWidthPanel::snap(value), snapped) << value;
  }
}

// Three ways through the dialog, told apart by the mode before it and how it closes: a tap on the
// barrier leaves None as it was, Close turns None into Draw, and Close leaves Fill alone. Without
// the last, choosing a colour to fill with would put the fill tool away.
TEST_F(PaintWidgetTest, ColourDialogClosesToDrawOrFillOrKeepsTheModeWhenTappedOutside) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto& navigator = app.root().navigator();

  // Picked, then dismissed by a tap outside, while the mode is none.
  paint.toggleFreeStyleErase();
  // Draw to Erase, then Erase to None: two toggles reach a mode in which a switch to Draw by the
  // dialog would show.
  paint.toggleFreeStyleErase();
  ASSERT_EQ(paint.controller().mode(), DrawingMode::None);
  dynamic_cast<Gtk::Button&>(app.onScreen("colour-button")).clicked();
  ASSERT_TRUE(navigator.topIsDialog());
  auto& dialog = dynamic_cast<crayonia::ColourDialog&>(*navigator.currentWidget());
  dynamic_cast<Gtk::Button&>(*testing_support::findByName(dialog, "preset-0")).clicked();
  EXPECT_EQ(paint.controller().colour(), 0xFFF44336u) << "the colour applies at once";
  auto& barrier = *testing_support::findByName(app.root(), "dialog-barrier");
  // The tap waits until the dialog has been laid out; (3, 3) is a point in the barrier's corner,
  // away from the dialog.
  ASSERT_TRUE(runUntil([&] { return dialog.get_allocated_width() > 300; }));
  testing_support::click(barrier, 3, 3);
  EXPECT_FALSE(navigator.topIsDialog());
  EXPECT_EQ(paint.controller().mode(), DrawingMode::None);
  EXPECT_EQ(paint.controller().colour(), 0xFFF44336u);

  // "Close" sets the mode to draw.
  dynamic_cast<Gtk::Button&>(app.onScreen("colour-button")).clicked();
  // The first dialog has been closed, so `dialog` must not be used from here on; the navigator is
  // asked for the one now on top.
  auto& again = dynamic_cast<crayonia::ColourDialog&>(*navigator.currentWidget());
  EXPECT_EQ(again.closeButton().get_label(), "Close");
  again.closeButton().clicked();
  EXPECT_FALSE(navigator.topIsDialog());
  EXPECT_EQ(paint.controller().mode(), DrawingMode::Draw);

  // A colour chosen for filling stays with the fill tool.
  paint.toggleFill();
  dynamic_cast<Gtk::Button&>(app.onScreen("colour-button")).clicked();
  dynamic_cast<crayonia::ColourDialog&>(*navigator.currentWidget()).closeButton().clicked();
  EXPECT_EQ(paint.controller().mode(), DrawingMode::Fill);
}

// While its pictures come the screen shows a spinner; without its background there is no
// drawing area, and the screen says so and offers to try again.
TEST_F(PaintWidgetTest, ItsPicturesLoadingOrFailingAreShownAndCanBeAskedForAgain) {
  // `open` cannot be used here: it waits for a mapped canvas, which does not come while the
  // background is missing. The test builds the screen itself and takes it through loading, failure
  // and retry.
  const auto background = png(400, 300, [](const auto& cr) { cr->paint(); });
  // Replaces the fixture's reply before the screen is built and asks for it. Held back, it keeps
  // the screen loading long enough for the spinner to be seen.
  server.respond("/static/background.png", {.status = 404, .body = "{}", .held = true});
  app.root().navigator().replace(
      [this] {
        return std::make_unique<PaintWidget>(
            PaintPicture{.address = server.root() + "lines/7.png", .image = {}}, 7);
      },
      "paint");
  auto& paint = dynamic_cast<PaintWidget&>(*app.root().navigator().currentWidget());
  Gtk::Widget& loading = app.onScreen("picture-loading");
  ASSERT_TRUE(runUntil([&] { return loading.get_mapped(); }));
  EXPECT_EQ(loading.get_accessible()->get_name(), "Loading");

  // The request must have arrived before the held reply is released, or there might be nothing to
  // release.
  ASSERT_TRUE(runUntil([&] { return server.requestsTo("/static/background.png").size() == 1; }));
  server.releaseHeld();
  Gtk::Widget& error = app.onScreen("picture-error");
  ASSERT_TRUE(runUntil([&] { return error.get_mapped(); }));
  EXPECT_FALSE(loading.get_mapped());
  EXPECT_FALSE(paint.canvas().get_mapped());
  EXPECT_FALSE(paint.backgroundImage());
  auto labels = testing_support::findAll<Gtk::Label>(error);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front()->get_text(), "The picture could not be loaded");

  // The good reply has to be in place before the retry, whose request would otherwise get the 404
  // again.
  server.respond("/static/background.png", {200, background, "image/png"});
  dynamic_cast<Gtk::Button&>(app.onScreen("picture-retry")).clicked();
  ASSERT_TRUE(runUntil([&] { return paint.canvas().get_mapped(); }));
  EXPECT_TRUE(paint.backgroundImage());
  EXPECT_FALSE(app.onScreen("picture-status").get_visible()) << "nothing over the drawing";
}

// The background loads as usual here and it is the line art that has no reply set for it, so the
// drawing area exists and takes a stroke although the error mark came up. `open` is no help, as it
// also waits for the picture.
TEST_F(PaintWidgetTest, APictureThatFailsToLoadShowsItsErrorMarkAndDrawingStillWorks) {
  app.root().navigator().replace(
      [this] {
        return std::make_unique<PaintWidget>(
            PaintPicture{.address = server.root() + "lines/missing.png", .image = {}}, 9);
      },
      "paint");
  auto& paint = dynamic_cast<PaintWidget&>(*app.root().navigator().currentWidget());
  ASSERT_TRUE(runUntil([&] { return app.onScreen("picture-error").get_visible(); }));
  ASSERT_TRUE(runUntil([&] { return paint.canvas().get_allocated_width() > 100; }));
  testing_support::drag(paint.canvas(), {{30, 30}, {60, 60}});
  EXPECT_TRUE(paint.controller().changed());
}

// Every way back leaves the paint screen: to the screen beneath it, or home when it took the
// home screen's place.
TEST_F(PaintWidgetTest, EveryWayBackLeavesThePaintScreen) {
  struct Way {
    const char* name;
    std::function<void(PaintWidget&)> go;
  };
  // The back button is looked up when the way is taken, not when the table is made, as each round
  // opens new screens with buttons of their own.
  const std::vector<Way> ways = {
      {"back control",
       [&](PaintWidget&) { dynamic_cast<Gtk::Button&>(app.onScreen("back-button")).clicked(); }},
      {"Escape", [](PaintWidget& paint) { testing_support::pressKey(paint, GDK_KEY_Escape); }},
      {"Alt+Left",
       [](PaintWidget& paint) { testing_support::pressKey(paint, GDK_KEY_Left, GDK_MOD1_MASK); }},
  };
  auto& navigator = app.root().navigator();
  const auto picture = PaintPicture{.address = {}, .image = png50()};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // `open` replaces the home screen, so the depth stays 1 and there is nothing beneath to return
    // to; going back has to bring in /home instead.
    PaintWidget& alone = open(picture);
    ASSERT_EQ(navigator.depth(), 1u);
    EXPECT_TRUE(app.onScreen("back-button").get_visible());
    way.go(alone);
    ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "/home"; }));
    EXPECT_EQ(navigator.depth(), 1u);

    // Pushed this time, with home beneath it: going back has to take the depth from 2 to 1.
    navigator.push([picture] { return std::make_unique<PaintWidget>(picture, 3); }, "paint");
    auto& above = dynamic_cast<PaintWidget&>(*navigator.currentWidget());
    ASSERT_TRUE(runUntil([&] { return above.get_mapped(); }));
    way.go(above);
    EXPECT_EQ(navigator.depth(), 1u);
    EXPECT_EQ(navigator.currentPath(), "/home");
  }
}

// The drawing area is the largest box of the background's shape that the body holds, in its
// middle, at every window size.
TEST_F(PaintWidgetTest, TheDrawingAreaIsTheLargestBoxOfTheBackgroundsShape) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  Gtk::Widget& body = app.onScreen("paint-body");
  // A wide window, a 4:3 one and a tall one, so that both the height and the width get their turn
  // as the side that limits the box. In a body of 1000x600, say, the box is 800x600, with 100
  // pixels free on the left and on the right.
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{700, 900}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    app.window().resize(width, height);
    ASSERT_TRUE(runUntil([&] { return app.window().get_allocated_width() == width; }));
    // The window's own width is not enough: the canvas inside it is measured after the pending
    // layout has run.
    testing_support::drainPending();
    int x = 0;
    int y = 0;
    paint.canvas().translate_coordinates(body, 0, 0, x, y);
    const int w = paint.canvas().get_allocated_width();
    const int h = paint.canvas().get_allocated_height();
    const int bodyWidth = body.get_allocated_width();
    const int bodyHeight = body.get_allocated_height();
    EXPECT_NEAR(double(w) / h, 4.0 / 3.0, 0.02);
    // A box of the right shape is the largest one when it fills the body in at least one
    // direction; the pixel allows for rounding.
    EXPECT_TRUE(std::abs(w - bodyWidth) <= 1 || std::abs(h - bodyHeight) <= 1)
        << w << "x" << h << " in " << bodyWidth << "x" << bodyHeight;
    EXPECT_NEAR(x, (bodyWidth - w) / 2.0, 1.0);
    EXPECT_NEAR(y, (bodyHeight - h) / 2.0, 1.0);
  }
}

// Under a dark theme the screen's tools and palette follow it; the drawing stays white paper.
TEST_F(PaintWidgetTest, TheToolsFollowADarkThemeAndTheDrawingStaysWhite) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  auto desktop = Gio::Settings::create("org.gnome.desktop.interface");
  // Goes through the desktop's setting, as a user's switch to dark would, so the app has to notice
  // the change while the screen is open.
  desktop->set_string("color-scheme", "prefer-dark");
  const auto luminance = [](Gtk::Widget& widget) {
    const unsigned pixel = testing_support::pixelAt(testing_support::snapshot(widget), 2, 2);
    return theme::relativeLuminance({static_cast<std::uint8_t>(pixel >> 16),
                                     static_cast<std::uint8_t>(pixel >> 8),
                                     static_cast<std::uint8_t>(pixel), 255});
  };
  for (const char* name : {"tool-row", "palette-side", "paint-body"}) {
    EXPECT_TRUE(runUntil([&] { return luminance(app.onScreen(name)) < 0.2; })) << name;
  }
  // Read after the tools have gone dark, so the change has already reached the screen; full white
  // has a relative luminance of exactly 1.
  EXPECT_EQ(luminance(paint.canvas()), 1.0) << "the drawing's ground";
  // The setting would outlast this test's widgets, so it is put back; the check after it also
  // shows that the tools turn light again.
  desktop->reset("color-scheme");
  EXPECT_TRUE(runUntil([&] { return luminance(app.onScreen("tool-row")) > 0.8; }));
}

// A snack bar leaves the tools and the stroke-width panel in reach of the pointer.
TEST_F(PaintWidgetTest, SnackBarsFloatAboveTheTools) {
  open({.address = {}, .image = png50()});
  // Nothing has been drawn, so the save stores nothing and just brings up a snack bar.
  testing_support::pressKey(app.onScreen("drawing-canvas"), GDK_KEY_s, GDK_CONTROL_MASK);
  auto& bar = dynamic_cast<Gtk::Revealer&>(app.widget("snack-bar"));
  ASSERT_TRUE(runUntil([&] { return bar.get_child_revealed(); }));
  for (const char* control : {"tool-row", "stroke-width-panel"}) {
    EXPECT_FALSE(testing_support::overlap(bar, app.onScreen(control))) << control;
  }
}

// Undo and redo look unusable while they are.
TEST_F(PaintWidgetTest, DisabledUndoAndRedoLookDisabled) {
  PaintWidget& paint = open({.address = {}, .image = png50()});
  // Resolves the colour from the icon's style in its present state; GTK passes a button's
  // insensitive state on to the icon within it.
  auto iconColour = [&](const char* name) {
    auto& button = dynamic_cast<Gtk::Button&>(app.onScreen(name));
    Gtk::Widget& icon = *button.get_image();
    return icon.get_style_context()->get_color(icon.get_state_flags());
  };
  const Gdk::RGBA disabled = iconColour("undo-button");
  EXPECT_EQ(iconColour("redo-button"), disabled);
  testing_support::drag(paint.canvas(), {{20, 20}, {40, 40}});
  const Gdk::RGBA enabled = iconColour("undo-button");
  EXPECT_GT(enabled.get_alpha(), disabled.get_alpha() + 0.2)
      << "enabled " << enabled.to_string() << ", disabled " << disabled.to_string();
  // Takes back the one stroke, so now it is redo that is enabled, and it has to look as undo did.
  paint.undo();
  EXPECT_EQ(iconColour("redo-button"), enabled);
}

// In a small window the colour dialog still shows its title and its Close button, and its
// picker scrolls.
TEST_F(PaintWidgetTest, TheColourDialogFitsASmallWindow) {
  open({.address = {}, .image = png50()});
  app.window().resize(800, 560);
  ASSERT_TRUE(runUntil([&] { return app.window().get_allocated_height() == 560; }));
  dynamic_cast<Gtk::Button&>(app.onScreen("colour-button")).clicked();
  auto& dialog = dynamic_cast<crayonia::ColourDialog&>(*app.root().navigator().currentWidget());
  ASSERT_TRUE(runUntil([&] { return dialog.closeButton().get_allocated_height() > 10; }));
  testing_support::drainPending();
  int x = 0;
  int top = 0;
  dialog.translate_coordinates(app.window(), 0, 0, x, top);
  int bottom = 0;
  // Takes the button's lower edge, y being its own height, into window coordinates; x is only a
  // place to put a result that is not used.
  dialog.closeButton().translate_coordinates(
      app.window(), 0, dialog.closeButton().get_allocated_height(), x, bottom);
  EXPECT_GE(top, 8) << "clear of the window's top";
  EXPECT_LE(bottom, 560 - 8) << "Close is in the window";
  // GTK puts a viewport between a scrolled window and a child that cannot scroll by itself, so the
  // scrolled window is two parents up.
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(dialog.picker().get_parent()->get_parent());
  ASSERT_NE(scroller, nullptr);
  // The upper bound is the height of the whole content and the page size that of the part in view;
  // a larger bound means there is something to scroll to.
  EXPECT_GT(scroller->get_vadjustment()->get_upper(), scroller->get_vadjustment()->get_page_size())
      << "the picker scrolls";
}

}  // namespace
