/*
 * Checks the list of recent colours through its plain functions, then drives a PaletteStrip in a
 * shown window with simulated clicks and key presses. The fixture packs the strip between two
 * named buttons, so Tab has a place to come from and one to go to, and turns the focused widget
 * into a short text that a table of steps can be compared with. Picks are seen through onPick,
 * which is set before the click or key that should fire it, while the marks are read from the
 * toggle state of the swatches.
 */
#include "app/modules/widgets/palette_colours.h"
#include "app/modules/widgets/palette_strip.h"
#include "app_harness.h"
#include "main_loop.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using crayonia::kPalette;
using crayonia::PaletteStrip;
using testing_support::runUntil;

TEST(RecentColours, NewestFirstOnceAndAtMostSixAcrossAStoredText) {
  // After 1, 2, 3 and 1 again the list is 1, 3, 2: a repeated colour moves to the front and is not
  // added twice. Then 4, 5 and 6 fill the six places, and 7 pushes out 2, the oldest.
  std::vector<std::uint32_t> recent;
  for (std::uint32_t colour : {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000001u, 0xFF000004u,
                               0xFF000005u, 0xFF000006u, 0xFF000007u}) {
    recent = crayonia::withRecent(recent, colour);
  }
  const std::vector<std::uint32_t> expected{0xFF000007, 0xFF000006, 0xFF000005,
                                            0xFF000004, 0xFF000001, 0xFF000003};
  EXPECT_EQ(recent, expected);
  // The text holds only red, green and blue, newest first. Reading it back gives every colour full
  // alpha again, so the round trip is exact for opaque colours.
  const std::string text = crayonia::recentText(recent);
  EXPECT_EQ(text, "#000007,#000006,#000005,#000004,#000001,#000003");
  EXPECT_EQ(crayonia::recentFromText(text), expected);

  struct Case {
    std::string text;
    std::vector<std::uint32_t> colours;
  };
  // Bad entries are skipped without losing the good ones around them: "#12345" has a digit too few
  // and "#1234567" one too many. Lower-case digits count, a repeat is kept once, and of seven
  // colours the last is dropped, because the front of the text is the newest.
  const Case cases[] = {
      {"", {}},
      {"#E0AC69", {0xFFE0AC69}},
      {"#e0ac69,nonsense,#12345,#1234567,#FFFFFF", {0xFFE0AC69, 0xFFFFFFFF}},
      {"#000000,#000000", {0xFF000000}},
      {"#000001,#000002,#000003,#000004,#000005,#000006,#000007",
       {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006}},
  };
  for (const Case& c : cases) EXPECT_EQ(crayonia::recentFromText(c.text), c.colours) << c.text;
}

class PaletteTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against an app that is not ready.
    ASSERT_TRUE(app_.waitUntilReady());
    // focused() falls back on these names. Without them GTK gives the type name, and the two
    // buttons could not be told apart.
    before_.set_name("before");
    after_.set_name("after");
    box_.pack_start(before_);
    box_.pack_start(strip_);
    box_.pack_start(after_);
    window_.add(box_);
    box_.show_all();
    testing_support::showAndWait(window_);
  }

  std::string focused() {
    Gtk::Widget* focus = window_.get_focus();
    if (!focus) return "(none)";
    // Both lists are searched by address, and the list that holds the match decides the prefix, as
    // in "palette 7" or "recent 0".
    for (auto* swatches : {&strip_.paletteSwatches(), &strip_.recentSwatches()}) {
      for (std::size_t i = 0; i < swatches->size(); ++i) {
        if (&(*swatches)[i]->button == focus) {
          return (swatches == &strip_.paletteSwatches() ? "palette " : "recent ") +
                 std::to_string(i);
        }
      }
    }
    return focus->get_name();
  }

  // Members are built from the top down and destroyed from the bottom up, so the harness is there
  // before the first widget and outlives the last.
  testing_support::AppHarness app_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button before_;
  PaletteStrip strip_;
  Gtk::Button after_;
};

TEST_F(PaletteTest, TwentyFourLargeNamedSwatchesAndAClickPicksOneAndMarksIt) {
  const auto& swatches = strip_.paletteSwatches();
  ASSERT_EQ(swatches.size(), 24u);
  // A set drops repeats, so its size reaches 24 only if no two swatches share a name.
  std::set<std::string> names;
  for (const auto& swatch : swatches) {
    EXPECT_GE(swatch->button.get_allocated_width(), PaletteStrip::kSwatchSize);
    EXPECT_GE(swatch->button.get_allocated_height(), PaletteStrip::kSwatchSize);
    names.insert(swatch->button.get_accessible()->get_name());
  }
  EXPECT_EQ(names.size(), 24u) << "every swatch has a name of its own";
  EXPECT_TRUE(names.count("Light skin"));

  // A screen reader meets them in the order they are seen.
  std::vector<std::string> heard;
  // The lambda calls itself, which needs a named std::function captured by reference.
  std::function<void(const Glib::RefPtr<Atk::Object>&)> walk =
      [&](const Glib::RefPtr<Atk::Object>& object) {
        if (object->get_role() == Atk::ROLE_TOGGLE_BUTTON) heard.push_back(object->get_name());
        for (int i = 0; i < object->get_n_accessible_children(); ++i) {
          walk(object->get_accessible_child(i));
        }
      };
  walk(strip_.get_accessible());
  ASSERT_EQ(heard.size(), 24u);
  EXPECT_EQ(heard.front(), "Black");
  EXPECT_EQ(heard[1], "Grey");
  EXPECT_EQ(heard.back(), "Dark skin");

  std::vector<std::uint32_t> picked;
  strip_.onPick = [&](std::uint32_t colour) { picked.push_back(colour); };
  Gtk::ToggleButton& brown = swatches[19]->button;
  testing_support::click(brown, 20, 20);
  ASSERT_TRUE(runUntil([&] { return !picked.empty(); }));
  EXPECT_EQ(picked, std::vector<std::uint32_t>{kPalette[19].argb});
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    EXPECT_EQ(swatches[i]->button.get_active(), i == 19) << i;
  }
  testing_support::click(brown, 20, 20);
  // The second click should change nothing, so there is no condition to wait for; a drawn frame
  // gives the click time to take effect.
  testing_support::waitForFrame(brown);
  EXPECT_TRUE(brown.get_active()) << "a second click keeps the colour in use";

  strip_.setSelected(0xFF123456);
  for (const auto& swatch : swatches) EXPECT_FALSE(swatch->button.get_active());
}

TEST_F(PaletteTest, TheRecentRowShowsTheColoursUsedLastWithTheirNames) {
  EXPECT_TRUE(strip_.recentSwatches().empty());
  strip_.setRecent({0xFF123456, kPalette[0].argb});
  ASSERT_EQ(strip_.recentSwatches().size(), 2u);
  // A colour of no swatch is called by its everyday name, as the colour button calls it.
  EXPECT_EQ(strip_.recentSwatches()[0]->button.get_accessible()->get_name(), "Blue");
  EXPECT_EQ(strip_.recentSwatches()[1]->button.get_accessible()->get_name(), "Black");
  // The colour is in both rows, and both swatches must carry the mark.
  strip_.setSelected(kPalette[0].argb);
  EXPECT_TRUE(strip_.recentSwatches()[1]->button.get_active());
  EXPECT_TRUE(strip_.paletteSwatches()[0]->button.get_active());

  std::uint32_t picked = 0;
  strip_.onPick = [&](std::uint32_t colour) { picked = colour; };
  // The recent swatches were added after SetUp showed the window, so the window is shown and
  // waited for again before a click at a position inside one.
  testing_support::showAndWait(window_);
  testing_support::click(strip_.recentSwatches()[0]->button, 10, 10);
  ASSERT_TRUE(runUntil([&] { return picked != 0; }));
  EXPECT_EQ(picked, 0xFF123456u);
}

// Each row of swatches is one stop for Tab, entered on the colour in use; arrows move by
// swatch and by row and stop at the edges.
TEST_F(PaletteTest, TabStopsOnceInEachRowAndArrowsMoveBetweenSwatches) {
  strip_.setRecent({0xFF123456, 0xFF654321});
  strip_.setSelected(kPalette[7].argb);
  testing_support::giveKeyboardFocus(window_);
  before_.grab_focus();
  struct Step {
    unsigned key;
    unsigned modifiers;
    std::string focus;
  };
  // Each step starts where the one before ended. Rows hold three swatches, so Down goes from 8 to
  // 11 and Up from 10 to 7. The palette is left at 0 but entered again at 7, the colour in use;
  // neither recent colour is in use, so that row is entered at 0.
  const Step steps[] = {
      {GDK_KEY_Tab, 0, "palette 7"},
      {GDK_KEY_Right, 0, "palette 8"},
      {GDK_KEY_Down, 0, "palette 11"},
      {GDK_KEY_Left, 0, "palette 10"},
      {GDK_KEY_Up, 0, "palette 7"},
      {GDK_KEY_Up, 0, "palette 4"},
      {GDK_KEY_Up, 0, "palette 1"},
      {GDK_KEY_Up, 0, "palette 1"},
      {GDK_KEY_Left, 0, "palette 0"},
      {GDK_KEY_Left, 0, "palette 0"},
      {GDK_KEY_Tab, 0, "recent 0"},
      {GDK_KEY_Right, 0, "recent 1"},
      {GDK_KEY_Right, 0, "recent 1"},
      {GDK_KEY_Down, 0, "recent 1"},
      {GDK_KEY_Tab, 0, "after"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "recent 0"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "palette 7"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "before"},
  };
  for (const Step& step : steps) {
    testing_support::pressKey(window_, step.key, step.modifiers);
    EXPECT_EQ(focused(), step.focus) << gdk_keyval_name(step.key);
  }

  // Space picks the focused swatch.
  std::uint32_t picked = 0;
  strip_.onPick = [&](std::uint32_t colour) { picked = colour; };
  // The last step left the focus on the button before the strip, so Tab enters at 7 and Right
  // moves to 8.
  testing_support::pressKey(window_, GDK_KEY_Tab);
  testing_support::pressKey(window_, GDK_KEY_Right);
  testing_support::pressKey(window_, GDK_KEY_space);
  ASSERT_TRUE(runUntil([&] { return picked != 0; }));
  EXPECT_EQ(picked, kPalette[8].argb);
}

}  // namespace
