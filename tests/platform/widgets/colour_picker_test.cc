/*
 * Checks the colour arithmetic first, through plain functions that need no window, then a live
 * picker driven by synthetic mouse and key events. The window tests share a fixture that shows a
 * picker at a known grey with half opacity and stores what its change signal reports. A
 * table-driven test usually calls restart(), performs one action, and passes onlyReport() to
 * expectNear(), so a missing or doubled report fails as surely as a wrong colour. Widgets are
 * looked up by name, which makes names such as "blue-slider" and "preset-0" part of what the
 * picker must keep.
 */
#include "widgets/colour_picker.h"

#include "main_loop.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scale.h>
#include <gtkmm/window.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::click;
using testing_support::findAll;
using testing_support::findByName;
using testing_support::pressKey;
using testing_support::runUntil;
using widgets::ColourModel;
using widgets::Rgb;

// Half a step of an 8-bit channel: a colour within it draws the same.
constexpr double kHalfStep = 0.5 / 255;

// Reads 0xRRGGBB and ignores bits above the lowest 24. 0x2196F3 gives 33/255, 150/255 and 243/255,
// not rounded, so results can be compared at 1e-9.
Rgb rgbOf(std::uint32_t hex) {
  return Rgb{.red = ((hex >> 16) & 0xFF) / 255.0,
             .green = ((hex >> 8) & 0xFF) / 255.0,
             .blue = (hex & 0xFF) / 255.0};
}

// Opacity comes separately because the hex value has no alpha byte.
Gdk::RGBA rgbaOf(std::uint32_t hex, double alpha = 1) {
  const Rgb rgb = rgbOf(hex);
  Gdk::RGBA colour;
  colour.set_rgba(rgb.red, rgb.green, rgb.blue, alpha);
  return colour;
}

// The default tolerance is far below one 8-bit step (about 0.004), so a result that was rounded to
// whole channel values on the way fails unless the expected colour is itself a whole one.
void expectNear(const Rgb& actual, const Rgb& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

// Also compares alpha, so tests that use this overload notice an action that changes a colour but
// loses its opacity.
void expectNear(const Gdk::RGBA& actual, const Gdk::RGBA& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.get_red(), expected.get_red(), tolerance);
  EXPECT_NEAR(actual.get_green(), expected.get_green(), tolerance);
  EXPECT_NEAR(actual.get_blue(), expected.get_blue(), tolerance);
  EXPECT_NEAR(actual.get_alpha(), expected.get_alpha(), tolerance);
}

// ---- Colour spaces ----

TEST(ColourSpaces, KnownColoursHaveTheirHsvAndHsl) {
  // Hue is in degrees, the other parts are fractions from 0 to 1. For 0xFF8080 the largest channel
  // is 255 and the smallest 128, so HSV saturation is (255 - 128) / 255 = 127/255 and HSL
  // lightness is (255 + 128) / 510 = 383/510.
  struct Case {
    std::uint32_t hex;
    widgets::Hsv hsv;
    widgets::Hsl hsl;
  };
  // Values as any colour reference lists them.
  const Case cases[] = {
      {0xFF0000, {0, 1, 1}, {0, 1, 0.5}},
      {0x00FF00, {120, 1, 1}, {120, 1, 0.5}},
      {0x0000FF, {240, 1, 1}, {240, 1, 0.5}},
      {0xFFFF00, {60, 1, 1}, {60, 1, 0.5}},
      {0xFF00FF, {300, 1, 1}, {300, 1, 0.5}},
      {0x000000, {0, 0, 0}, {0, 0, 0}},
      {0xFFFFFF, {0, 0, 1}, {0, 0, 1}},
      {0x808080, {0, 0, 128 / 255.0}, {0, 0, 128 / 255.0}},
      {0x800000, {0, 1, 128 / 255.0}, {0, 1, 64 / 255.0}},
      {0xFF8080, {0, 127 / 255.0, 1}, {0, 1, 383 / 510.0}},
  };
  // Each row is checked in both directions. The greys, black and white have no hue of their own,
  // and the table fixes that hue and their saturation at 0, so the conversions must not divide by
  // a zero spread between channels.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hex);
    const widgets::Hsv hsv = widgets::toHsv(rgbOf(c.hex));
    EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9);
    EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9);
    EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9);
    const widgets::Hsl hsl = widgets::toHsl(rgbOf(c.hex));
    EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-9);
    EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-9);
    EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-9);
    expectNear(widgets::fromHsv(c.hsv), rgbOf(c.hex));
    expectNear(widgets::fromHsl(c.hsl), rgbOf(c.hex));
  }
}

TEST(ColourSpaces, EveryModelRoundTripsEveryColour) {
  // Eight levels per channel give 512 colours, among them greys and ties between two channels,
  // where the choice of the largest channel matters. Most levels are not whole 8-bit values: 0.05
  // is 12.75 steps, so valuesIn() must hand over fractions and leave rounding to shownValues().
  const double levels[] = {0, 0.05, 0.2, 1 / 3.0, 0.5, 0.71, 0.9, 1};
  for (double red : levels) {
    for (double green : levels) {
      for (double blue : levels) {
        const Rgb rgb{.red = red, .green = green, .blue = blue};
        SCOPED_TRACE(testing::Message() << red << " " << green << " " << blue);
        expectNear(widgets::fromHsv(widgets::toHsv(rgb)), rgb);
        expectNear(widgets::fromHsl(widgets::toHsl(rgb)), rgb);
        for (ColourModel model : {ColourModel::Rgb, ColourModel::Hsv, ColourModel::Hsl}) {
          expectNear(widgets::fromValuesIn(model, widgets::valuesIn(model, rgb)), rgb);
        }
      }
    }
  }
}

TEST(ColourSpaces, HueGoesAllTheWayRound) {
  // 7.5 is exact in binary, so the loop visits 48 hues without drift and ends at 352.5. Saturation
  // 0.8 and value 0.9 keep the colour away from grey, where the hue could not be recovered.
  for (double hue = 0; hue < 360; hue += 7.5) {
    SCOPED_TRACE(hue);
    const Rgb rgb = widgets::fromHsv(widgets::Hsv{.hue = hue, .saturation = 0.8, .value = 0.9});
    EXPECT_NEAR(widgets::toHsv(rgb).hue, hue, 1e-9);
    EXPECT_NEAR(widgets::toHsl(rgb).hue, hue, 1e-9);
  }
  // A full turn is red again, as is a turn back.
  expectNear(widgets::fromHsv(widgets::Hsv{.hue = 360, .saturation = 1, .value = 1}),
             rgbOf(0xFF0000));
  // -120 degrees is the same as 240, which is blue.
  expectNear(widgets::fromHsl(widgets::Hsl{.hue = -120, .saturation = 1, .lightness = 0.5}),
             rgbOf(0x0000FF));
}

TEST(ColourSpaces, ShownValuesAreWholeNumbersAndClamped) {
  struct Case {
    ColourModel model;
    Rgb rgb;
    std::array<int, 3> shown;
  };
  // For 0x2196F3 the largest channel is 243 and the smallest 33. HSV saturation is 210/243 =
  // 0.864, shown as 86; HSL saturation is 210/234 = 0.897, shown as 90. The two models share only
  // the hue, 206.6, shown as 207.
  const Case cases[] = {
      {ColourModel::Rgb, rgbOf(0x2196F3), {33, 150, 243}},
      {ColourModel::Hsv, rgbOf(0x2196F3), {207, 86, 95}},
      {ColourModel::Hsl, rgbOf(0x2196F3), {207, 90, 54}},
      // Hue 359.7 rounds to a full turn, which is 0.
      {ColourModel::Hsv,
       widgets::fromHsv(widgets::Hsv{.hue = 359.7, .saturation = 1, .value = 1}),
       {0, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.model));
    EXPECT_EQ(widgets::shownValues(c.model, c.rgb), c.shown);
  }
  // Out-of-range input is pulled to the nearest limit, not rejected or wrapped: 300 becomes 255
  // and -4 becomes 0. In the next check a saturation of 250 becomes 100.
  expectNear(widgets::fromValuesIn(ColourModel::Rgb, {300, -4, 128}), rgbOf(0xFF0080));
  expectNear(widgets::fromValuesIn(ColourModel::Hsl, {120, 250, 50}), rgbOf(0x00FF00));
}

// ---- The picker in a window ----

class ColourPickerTest : public testing::Test {
 protected:
  // A middle grey leaves room to step up and down on each channel, and an opacity other than 1
  // shows when an action resets it.
  static constexpr std::uint32_t kStart = 0x646464;  // 100 on every channel
  static constexpr double kStartAlpha = 0.5;

  ColourPickerTest() {
    window_.add(picker_);
    picker_.signalColourChanged().connect(
        [this](const Gdk::RGBA& colour) { reports_.push_back(colour); });
    testing_support::showAndWait(window_);
  }

  // Back to the starting colour with no reports, between the cases of a table.
  void restart() {
    // Clearing comes after setColour() so that the list is empty when the next action starts. The
    // chosen mode and the keyboard focus are not reset.
    picker_.setColour(rgbaOf(kStart, kStartAlpha));
    reports_.clear();
  }

  // A missing widget and one of another type both end as a null pointer and throw, which fails the
  // test with the name in the message instead of dereferencing null.
  template <typename T = Gtk::Widget>
  T& part(const std::string& name) {
    auto* found = dynamic_cast<T*>(findByName(picker_, name));
    if (!found) throw std::runtime_error("No " + name + " of that type in the picker");
    return *found;
  }

  // The one report that one action makes, which is the colour the picker now has.
  Gdk::RGBA onlyReport() {
    // Checks here are EXPECT, since a fatal ASSERT cannot be used in a function that returns a
    // value. That is why the empty case needs its own return before back() is called.
    EXPECT_EQ(reports_.size(), 1u);
    if (reports_.empty()) return Gdk::RGBA();
    EXPECT_TRUE(reports_.back() == picker_.colour());
    return reports_.back();
  }

  // Sends one key press per byte, so the text must be ASCII. Callers focus the widget first.
  void type(Gtk::Widget& widget, const std::string& text) {
    for (char c : text) pressKey(widget, gdk_unicode_to_keyval(static_cast<guint32>(c)));
  }

  // The qualified call is needed: the bare name would find this method and recurse. A failed
  // ASSERT here leaves this helper but does not stop the test that called it.
  void giveKeyboardFocus() {
    testing_support::giveKeyboardFocus(window_);
    ASSERT_TRUE(window_.has_toplevel_focus());
  }

  // Texts come in field order, 0 to 2, whatever the current mode makes them mean.
  std::vector<std::string> fieldTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      texts.push_back(part<Gtk::Entry>("colour-value-" + std::to_string(i)).get_text());
    }
    return texts;
  }

  // Members are destroyed from the bottom up: reports_ first, then picker_, then window_. The
  // picker must therefore not report a colour while it is being destroyed, as the connected
  // handler would push into a vector that is already gone.
  Gtk::Window window_;
  widgets::ColourPicker picker_{rgbaOf(kStart, kStartAlpha)};
  std::vector<Gdk::RGBA> reports_;
};

// Press, moves and release of the primary button on a widget with its own GDK window.
void drag(Gtk::Widget& widget, const std::vector<std::pair<double, double>>& points) {
  // The widget must be realized, or it has no GDK window, and points must hold at least one entry.
  // Coordinates are relative to that window.
  GdkWindow* window = widget.get_window()->gobj();
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  // Time grows by 20 ms with each event, so the events of one drag are in order.
  guint32 time = 500000;
  auto send = [&](GdkEventType type, double x, double y) {
    GdkEvent* event = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      // gdk_event_free() drops a reference on the event's window, so the event needs one of its
      // own; without it the widget's window would lose a reference per event.
      event->motion.window = GDK_WINDOW(g_object_ref(window));
      event->motion.x = x;
      event->motion.y = y;
      event->motion.state = GDK_BUTTON1_MASK;
      event->motion.time = time += 20;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(window));
      event->button.x = x;
      event->button.y = y;
      event->button.button = 1;
      // GDK's state field describes the buttons held just before the event. It is therefore empty
      // for the press and has button 1 set for the release, as for the moves.
      event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
      event->button.time = time += 20;
    }
    gdk_event_set_device(event, pointer);
    // Dispatches at once without the main loop's queue, so the widget's handlers have run when
    // drag() returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
  };
  // The first point is used for the press, the later ones for moves, and the last again for the
  // release. A single point makes a press and release with no move.
  send(GDK_BUTTON_PRESS, points.front().first, points.front().second);
  for (std::size_t i = 1; i < points.size(); ++i) {
    send(GDK_MOTION_NOTIFY, points[i].first, points[i].second);
  }
  send(GDK_BUTTON_RELEASE, points.back().first, points.back().second);
}

TEST_F(ColourPickerTest, PlaneIsAFixedSquareOf300LogicalPixels) {
  Gtk::Widget& plane = part("colour-plane");
  EXPECT_EQ(plane.get_allocated_width(), 300);
  EXPECT_EQ(plane.get_allocated_height(), 300);
  // A larger dialog does not stretch it.
  window_.resize(700, 900);
  // Resizing takes effect through the main loop, so the new allocation must be awaited before the
  // plane's size means anything.
  ASSERT_TRUE(runUntil([&] { return window_.get_allocated_width() == 700; }));
  EXPECT_EQ(plane.get_allocated_width(), 300);
  EXPECT_EQ(plane.get_allocated_height(), 300);
}

TEST_F(ColourPickerTest, ClickOnThePlanePicksRedAndGreenThereAtTheCurrentBlue) {
  // On the 300 pixel plane red is x / 300 and green is 1 - y / 300. The point (150, 240) gives red
  // 0.5 and green 60 / 300 = 0.2, and the bottom row, y = 299, still gives 1/300.
  struct Case {
    int x;
    int y;
    double red;
    double green;
  };
  // Red grows to the right and green upwards.
  const Case cases[] = {
      {75, 75, 0.25, 0.75},
      {150, 240, 0.5, 0.2},
      {0, 0, 0, 1},
      {270, 299, 0.9, 1 / 300.0},
  };
  auto& plane = part<widgets::ColourPlane>("colour-plane");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    restart();
    click(plane, c.x, c.y);
    Gdk::RGBA expected;
    expected.set_rgba(c.red, c.green, 100 / 255.0, kStartAlpha);
    expectNear(onlyReport(), expected);
    expectNear(picker_.colour(), expected);
    expectNear(plane.colour(), Rgb{.red = c.red, .green = c.green, .blue = 100 / 255.0});
  }
}

TEST_F(ColourPickerTest, DragOnThePlaneReportsEveryStep) {
  // The points stand for red and green of 0.1, 0.2, 0.5 and 0.5 again. Checking the first report
  // at 0.1 shows that the press itself picks a colour, before the pointer moves.
  drag(part("colour-plane"), {{30, 270}, {60, 240}, {150, 150}, {150, 150}});
  // The press and two moves change the colour; the still move and the release do not.
  ASSERT_EQ(reports_.size(), 3u);
  Gdk::RGBA first;
  first.set_rgba(0.1, 0.1, 100 / 255.0, kStartAlpha);
  expectNear(reports_[0], first);
  Gdk::RGBA last;
  last.set_rgba(0.5, 0.5, 100 / 255.0, kStartAlpha);
  expectNear(reports_.back(), last);
  expectNear(picker_.colour(), last);
}

TEST_F(ColourPickerTest, ArrowKeysMoveThePlanePoint) {
  struct Case {
    guint key;
    guint modifiers;
    int red;
    int green;
  };
  // Both channels start at 100 in each row. A plain arrow moves by one 8-bit step and Shift makes
  // it 16: 100 + 16 = 116 to the right, 100 - 16 = 84 downwards.
  const Case cases[] = {
      {GDK_KEY_Right, 0, 101, 100},
      {GDK_KEY_Left, 0, 99, 100},
      {GDK_KEY_Up, 0, 100, 101},
      {GDK_KEY_Down, 0, 100, 99},
      {GDK_KEY_Right, GDK_SHIFT_MASK, 116, 100},
      {GDK_KEY_Down, GDK_SHIFT_MASK, 100, 84},
  };
  auto& plane = part<widgets::ColourPlane>("colour-plane");
  plane.grab_focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(gdk_keyval_name(c.key) + std::string(c.modifiers ? " with Shift" : ""));
    restart();
    pressKey(plane, c.key, c.modifiers);
    Gdk::RGBA expected;
    expected.set_rgba(c.red / 255.0, c.green / 255.0, 100 / 255.0, kStartAlpha);
    expectNear(onlyReport(), expected);
    expectNear(plane.colour(),
               Rgb{.red = c.red / 255.0, .green = c.green / 255.0, .blue = 100 / 255.0});
  }
  // At an edge the point stays, and nothing is reported.
  picker_.setColour(rgbaOf(0xFF6400, kStartAlpha));
  // Red is already 255 in 0xFF6400, so Right has nowhere to go. The list is emptied first so that
  // what follows comes from the key alone.
  reports_.clear();
  pressKey(plane, GDK_KEY_Right);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ColourPickerTest, FocusedPlaneIsFramed) {
  auto& plane = part<widgets::ColourPlane>("colour-plane");
  // A pixel near the plane's top left corner, where a focus frame would be.
  auto corner = [&] {
    // Draws the plane into a new surface each time, so no pixel is left over from an earlier call
    // and the result depends on the plane's present state alone.
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 300, 300);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(plane.gobj()), cr->cobj());
    surface->flush();
    // Skips two rows by the stride, which may be wider than the pixels, and then reads the third
    // 32-bit pixel: the one at (2, 2).
    const unsigned char* row = surface->get_data() + 2 * surface->get_stride();
    return reinterpret_cast<const std::uint32_t*>(row)[2];
  };
  const std::uint32_t unfocused = corner();
  // GTK reports visible focus when the window has keyboard focus, its focus-visible setting is on
  // and the widget is focused, so all three are arranged before the second look.
  giveKeyboardFocus();
  window_.set_focus_visible(true);
  plane.grab_focus();
  ASSERT_TRUE(plane.has_visible_focus());
  EXPECT_NE(corner(), unfocused);
  part("blue-slider").grab_focus();
  EXPECT_EQ(corner(), unfocused);
}

TEST_F(ColourPickerTest, SlidersChangeBlueAndOpacity) {
  struct Case {
    const char* slider;
    guint key;
    double blue;
    double alpha;
  };
  // Blue moves in 8-bit steps and opacity in percent: Left takes 50 to 49, an alpha of 0.49. Each
  // row also states the part that must stay unchanged.
  const Case cases[] = {
      {"blue-slider", GDK_KEY_Right, 101 / 255.0, kStartAlpha},
      {"blue-slider", GDK_KEY_End, 1, kStartAlpha},
      {"blue-slider", GDK_KEY_Home, 0, kStartAlpha},
      {"opacity-slider", GDK_KEY_Left, 100 / 255.0, 0.49},
      {"opacity-slider", GDK_KEY_End, 100 / 255.0, 1},
      {"opacity-slider", GDK_KEY_Home, 100 / 255.0, 0},
  };
  auto& plane = part<widgets::ColourPlane>("colour-plane");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slider) + " " + gdk_keyval_name(c.key));
    restart();
    auto& slider = part<Gtk::Scale>(c.slider);
    slider.grab_focus();
    pressKey(slider, c.key);
    Gdk::RGBA expected;
    expected.set_rgba(100 / 255.0, 100 / 255.0, c.blue, c.alpha);
    expectNear(onlyReport(), expected);
    expectNear(picker_.colour(), expected);
    // The plane shows the red and green at the new blue.
    EXPECT_NEAR(plane.colour().blue, c.blue, 1e-9);
  }
}

TEST_F(ColourPickerTest, PresetsPickTheirColourAndKeepTheOpacity) {
  struct Case {
    int index;
    const char* name;
    std::uint32_t hex;
    guint key;  // 0 for a click
  };
  const Case cases[] = {
      {0, "Red", 0xF44336, 0},
      {1, "Yellow", 0xFFEB3B, GDK_KEY_Return},
      {2, "Teal", 0x009688, GDK_KEY_space},
      {3, "Green", 0x4CAF50, 0},
      {4, "Blue", 0x2196F3, GDK_KEY_Return},
      {5, "Brown", 0x795548, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto& preset = part<Gtk::Button>("preset-" + std::to_string(c.index));
    EXPECT_EQ(preset.get_accessible()->get_name(), c.name);
    if (c.key == 0) {
      click(preset, preset.get_allocated_width() / 2, preset.get_allocated_height() / 2);
    } else {
      preset.grab_focus();
      pressKey(preset, c.key);
      // A GTK button activated by key emits its click after a short delay, so the report has to be
      // awaited. A mouse click has no such wait.
      ASSERT_TRUE(runUntil([&] { return !reports_.empty(); }));
    }
    expectNear(onlyReport(), rgbaOf(c.hex, kStartAlpha));
    expectNear(picker_.colour(), rgbaOf(c.hex, kStartAlpha));
  }
}

TEST_F(ColourPickerTest, ModeSwitchShowsTheColourInEachModel) {
  struct Case {
    const char* mode;
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<std::string> names;
  };
  // RGB is the mode at the start, so it comes last; each click then really switches modes. The
  // saturation of 86 or 90 tells HSV from HSL, whose hue is the same.
  const Case cases[] = {
      {"colour-mode-hsv", {"207", "86", "95"}, {"H", "S", "V"}, {"Hue", "Saturation", "Value"}},
      {"colour-mode-hsl", {"207", "90", "54"}, {"H", "S", "L"}, {"Hue", "Saturation", "Lightness"}},
      {"colour-mode-rgb", {"33", "150", "243"}, {"R", "G", "B"}, {"Red", "Green", "Blue"}},
  };
  picker_.setColour(rgbaOf(0x2196F3));
  reports_.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto& mode = part<Gtk::RadioButton>(c.mode);
    click(mode, mode.get_allocated_width() / 2, mode.get_allocated_height() / 2);
    EXPECT_TRUE(mode.get_active());
    EXPECT_EQ(fieldTexts(), c.texts);
    std::vector<std::string> captions;
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
      auto& field = part<Gtk::Entry>("colour-value-" + std::to_string(i));
      names.push_back(field.get_accessible()->get_name());
      // Finds the caption through the label's mnemonic link to the field, so this also checks that
      // the link exists. A field without a linked label leaves the list short, and the comparison
      // fails.
      for (Gtk::Label* label : findAll<Gtk::Label>(picker_)) {
        if (label->get_mnemonic_widget() == &field) captions.push_back(label->get_text());
      }
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(names, c.names);
  }
  // Looking at other numbers changes no colour.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ColourPickerTest, TypedValueChangesTheColour) {
  struct Case {
    const char* mode;
    int field;
    std::string text;
    std::uint32_t expected;
  };
  // In HSV, hue 0 keeps saturation 210/243 and value 243/255, which gives 243, 33, 33, or
  // 0xF32121. Lightness 100 is white whatever the hue and saturation.
  const Case cases[] = {
      {"colour-mode-rgb", 0, "200", 0xC896F3},
      {"colour-mode-rgb", 2, "999", 0x2196FF},  // clamped to the channel's range
      {"colour-mode-hsv", 0, "0", 0xF32121},
      {"colour-mode-hsl", 2, "100", 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.text);
    picker_.setColour(rgbaOf(0x2196F3, kStartAlpha));
    reports_.clear();
    part<Gtk::RadioButton>(c.mode).set_active(true);
    auto& field = part<Gtk::Entry>("colour-value-" + std::to_string(c.field));
    field.grab_focus();
    // Selecting the whole text makes the first typed digit replace the old number instead of being
    // added to it.
    field.select_region(0, -1);
    type(field, c.text);
    pressKey(field, GDK_KEY_Return);
    // Half a step is tight enough to require that the untouched values keep their fractions.
    // Rebuilding the hue case from the shown 95 would make red 0.95 * 255 = 242.25, which is 0.75
    // of a step away from 243.
    expectNear(onlyReport(), rgbaOf(c.expected, kStartAlpha), kHalfStep);
  }
}

TEST_F(ColourPickerTest, LeavingAFieldAppliesIt) {
  picker_.setColour(rgbaOf(0x2196F3, kStartAlpha));
  reports_.clear();
  // The window needs keyboard focus so that moving between fields delivers the focus change on
  // which a field applies its text.
  giveKeyboardFocus();
  auto& green = part<Gtk::Entry>("colour-value-1");
  green.grab_focus();
  green.select_region(0, -1);
  type(green, "40");
  EXPECT_TRUE(reports_.empty());
  // Typing alone reported nothing; leaving with Tab applies 40, which is 0x28, to green.
  pressKey(green, GDK_KEY_Tab);
  expectNear(onlyReport(), rgbaOf(0x2128F3, kStartAlpha));
  // Left with typed digits: closing the picker must not apply them to a half-destroyed one.
  auto& blue = part<Gtk::Entry>("colour-value-2");
  blue.grab_focus();
  // No check follows, because what matters happens in the fixture's teardown, with a digit still
  // waiting in the focused field.
  type(blue, "7");
}

TEST_F(ColourPickerTest, UpAndDownStepAField) {
  picker_.setColour(rgbaOf(0x2196F3, kStartAlpha));
  reports_.clear();
  auto& red = part<Gtk::Entry>("colour-value-0");
  red.grab_focus();
  // Up takes red from 33 to 34 (0x22), then Shift with Down takes it ten lower to 24 (0x18). The
  // large step here is 10, unlike the plane's 16.
  pressKey(red, GDK_KEY_Up);
  pressKey(red, GDK_KEY_Down, GDK_SHIFT_MASK);
  ASSERT_EQ(reports_.size(), 2u);
  expectNear(reports_[0], rgbaOf(0x2296F3, kStartAlpha));
  expectNear(reports_[1], rgbaOf(0x1896F3, kStartAlpha));
  EXPECT_EQ(red.get_text(), "24");
}

TEST_F(ColourPickerTest, NoFieldTakesHexadecimalText) {
  for (Gtk::Entry* entry : findAll<Gtk::Entry>(picker_)) {
    SCOPED_TRACE(entry->get_name());
    // Starts each field from the same grey, so that a number accepted by one field does not carry
    // over to the next.
    restart();
    entry->grab_focus();
    entry->select_region(0, -1);
    type(*entry, "#4CAF50");
    pressKey(*entry, GDK_KEY_Return);
    const std::string text = entry->get_text();
    // Passes for digits and for an empty field alike: what counts is that "#" and the letters are
    // not kept. The colour check then shows that the text was not read as a hex code.
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_FALSE(picker_.colour() == rgbaOf(0x4CAF50, kStartAlpha));
  }
}

TEST_F(ColourPickerTest, SetColourShowsItWithoutReporting) {
  picker_.setColour(rgbaOf(0x2196F3, 0.4));
  // The sliders hold whole units, so 0xF3 is 243 and an alpha of 0.4 is 40.
  EXPECT_EQ(part<Gtk::Scale>("blue-slider").get_value(), 243);
  EXPECT_EQ(part<Gtk::Scale>("opacity-slider").get_value(), 40);
  expectNear(part<widgets::ColourPlane>("colour-plane").colour(), rgbOf(0x2196F3));
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"33", "150", "243"}));
  expectNear(picker_.colour(), rgbaOf(0x2196F3, 0.4));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(ColourPickerTest, TabReachesEveryControlInOrder) {
  const std::vector<std::string> expected = {
      "colour-plane",    "blue-slider",    "opacity-slider", "colour-mode-rgb", "colour-mode-hsv",
      "colour-mode-hsl", "colour-value-0", "colour-value-1", "colour-value-2",  "preset-0",
      "preset-1",        "preset-2",       "preset-3",       "preset-4",        "preset-5"};
  giveKeyboardFocus();
  part("colour-plane").grab_focus();
  // The plane is the starting point and counts as reached, so 14 Tabs must cover the other 14
  // names. The three mode buttons are separate stops, not one stop for the group.
  std::vector<std::string> reached{window_.get_focus()->get_name()};
  for (std::size_t i = 1; i < expected.size(); ++i) {
    pressKey(window_, GDK_KEY_Tab);
    // If focus gets lost, a placeholder is recorded instead of dereferencing null, and the final
    // comparison shows at which step it happened.
    reached.push_back(window_.get_focus() ? window_.get_focus()->get_name() : "nothing");
  }
  EXPECT_EQ(reached, expected);
}

TEST_F(ColourPickerTest, ControlsHaveRolesAndNamesForScreenReaders) {
  struct Case {
    const char* widget;
    Atk::Role role;
    const char* name;
  };
  const Case cases[] = {
      {"colour-plane", Atk::ROLE_COLOR_CHOOSER, "Red and green"},
      {"blue-slider", Atk::ROLE_SLIDER, "Blue"},
      {"opacity-slider", Atk::ROLE_SLIDER, "Opacity"},
      {"colour-mode-rgb", Atk::ROLE_RADIO_BUTTON, "RGB"},
      {"colour-mode-hsv", Atk::ROLE_RADIO_BUTTON, "HSV"},
      {"colour-mode-hsl", Atk::ROLE_RADIO_BUTTON, "HSL"},
      {"colour-value-0", Atk::ROLE_TEXT, "Red"},
      {"preset-0", Atk::ROLE_PUSH_BUTTON, "Red"},
      {"preset-5", Atk::ROLE_PUSH_BUTTON, "Brown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget);
    auto accessible = part(c.widget).get_accessible();
    // Stops the test here because the next lines dereference the accessible.
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->get_role(), c.role);
    EXPECT_EQ(accessible->get_name(), c.name);
  }
  // The plane tells where its point is.
  picker_.setColour(rgbaOf(0x804000));
  // The description uses 8-bit numbers, 0x80 as 128 and 0x40 as 64, and must follow a colour set
  // by code as well as one picked by the user.
  EXPECT_EQ(part("colour-plane").get_accessible()->get_description(), "Red 128, Green 64");
}

}  // namespace
