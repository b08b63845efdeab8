// The paint screen with the keyboard alone, and as a screen reader presents it.
#include "paint_screen_fixture.h"

#include "main_loop.h"
#include "widgets.h"

#include <atkmm/relationset.h>
#include <atkmm/stateset.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using crayonia::PaintWidget;
using testing_support::png50;
using testing_support::pressKey;
using testing_support::runUntil;
using widgets::DrawingMode;

class PaintKeyboardTest : public testing_support::PaintScreenTest {
 protected:
  // The screen with both history buttons usable: two strokes, one undone.
  PaintWidget& openWithHistory() {
    PaintWidget& paint = open({.address = {}, .image = png50()});
    testing_support::giveKeyboardFocus(app.window());
    testing_support::drag(paint.canvas(), {{20, 20}, {40, 40}});
    testing_support::drag(paint.canvas(), {{60, 20}, {80, 40}});
    paint.undo();
    return paint;
  }

  std::string focused() {
    Gtk::Widget* focus = app.window().get_focus();
    return focus ? std::string(focus->get_name()) : "(none)";
  }

  // The names of what has the focus after each of `presses` presses of `key`.
  std::vector<std::string> walk(unsigned key, unsigned modifiers, int presses) {
    std::vector<std::string> names;
    for (int i = 0; i < presses; ++i) {
      pressKey(app.window(), key, modifiers);
      names.push_back(focused());
    }
    return names;
  }

  static bool hasState(Gtk::Widget& widget, Atk::StateType state) {
    return widget.get_accessible()->get_state_set()->contains_state(state);
  }
};

// Top to bottom, start to end: the title bar, the drawing, the slider over its edge, the
// palette at the side (its swatches, then the recent colours, one stop each), the tools.
const std::vector<std::string> kVisualOrder = {
    "back-button",    "render-button",       "save-button",  "print-button", "start-again-button",
    "drawing-canvas", "stroke-width-slider", "swatch",       "swatch",       "undo-button",
    "redo-button",    "eraser-button",       "brush-button", "fill-button",  "colour-button"};
// Where what follows the drawing begins in it.
constexpr int kAfterDrawing = 6;

TEST_F(PaintKeyboardTest, TabReachesEveryControlInVisualOrderAndShiftTabGoesBack) {
  openWithHistory();
  ASSERT_TRUE(runUntil([&] { return focused() == "drawing-canvas"; }))
      << "the drawing has the focus first, not the whole screen; it is " << focused();

  // From the drawing round the screen and back to it.
  std::vector<std::string> expected(kVisualOrder.begin() + kAfterDrawing, kVisualOrder.end());
  expected.insert(expected.end(), kVisualOrder.begin(), kVisualOrder.begin() + kAfterDrawing);
  EXPECT_EQ(walk(GDK_KEY_Tab, 0, int(expected.size())), expected);

  std::vector<std::string> backwards(expected.rbegin() + 1, expected.rend());
  backwards.push_back("drawing-canvas");
  EXPECT_EQ(walk(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, int(backwards.size())), backwards);

  // A narrow window keeps the palette behind a button at the end of the tools.
  app.window().resize(800, 600);
  ASSERT_TRUE(runUntil([&] { return app.window().get_allocated_width() == 800; }));
  std::vector<std::string> narrow(expected);
  narrow.erase(std::remove(narrow.begin(), narrow.end(), "swatch"), narrow.end());
  narrow.insert(std::find(narrow.begin(), narrow.end(), "back-button"), "palette-button");
  EXPECT_EQ(walk(GDK_KEY_Tab, 0, int(narrow.size())), narrow);
}

TEST_F(PaintKeyboardTest, ArrowsMoveAlongTheToolsAndMoveTheZoomedDrawing) {
  PaintWidget& paint = openWithHistory();
  app.onScreen("eraser-button").grab_focus();
  EXPECT_EQ(walk(GDK_KEY_Right, 0, 2), (std::vector<std::string>{"brush-button", "fill-button"}));
  EXPECT_EQ(walk(GDK_KEY_Left, 0, 3),
            (std::vector<std::string>{"brush-button", "eraser-button", "redo-button"}));

  auto& canvas = paint.canvas();
  canvas.grab_focus();
  pressKey(canvas, GDK_KEY_equal, GDK_CONTROL_MASK);
  ASSERT_GT(canvas.zoom(), 1.0);
  const auto before = canvas.toCanvas(0, 0);
  pressKey(canvas, GDK_KEY_Right);
  EXPECT_EQ(focused(), "drawing-canvas") << "a zoomed drawing keeps the focus";
  EXPECT_GT(canvas.toCanvas(0, 0).x, before.x) << "Right shows more of the drawing's right";
  pressKey(canvas, GDK_KEY_Down);
  EXPECT_GT(canvas.toCanvas(0, 0).y, before.y);

  pressKey(canvas, GDK_KEY_0, GDK_CONTROL_MASK);
  ASSERT_EQ(canvas.zoom(), 1.0);
  pressKey(canvas, GDK_KEY_Down);
  EXPECT_NE(focused(), "drawing-canvas") << "unzoomed, Down leaves the drawing";
}

// The screen's keys act wherever the focus is on it, and a history button that runs out
// passes the focus to the other one.
TEST_F(PaintKeyboardTest, ShortcutsWorkWhereverTheFocusIs) {
  PaintWidget& paint = openWithHistory();
  auto& controller = paint.controller();
  for (const std::string& name : kVisualOrder) {
    Gtk::Widget& target = app.onScreen(name);
    target.grab_focus();
    ASSERT_EQ(focused(), name);
    pressKey(target, GDK_KEY_e);
    EXPECT_EQ(controller.mode(), DrawingMode::Erase) << "E on " << name;
    pressKey(target, GDK_KEY_f);
    EXPECT_EQ(controller.mode(), DrawingMode::Fill) << "F on " << name;
    pressKey(target, GDK_KEY_b);
    EXPECT_EQ(controller.mode(), DrawingMode::Draw) << "B on " << name;
    pressKey(target, GDK_KEY_y, GDK_CONTROL_MASK);
    EXPECT_FALSE(controller.canRedo()) << "Ctrl+Y on " << name;
    pressKey(target, GDK_KEY_z, GDK_CONTROL_MASK);
    EXPECT_TRUE(controller.canRedo()) << "Ctrl+Z on " << name;
    // Ctrl+Y used up the redo history, and its button passed the focus on to undo.
    // F put away the width slider, and the drawing took the focus from it.
    const std::string expected = name == "redo-button"           ? "undo-button"
                                 : name == "stroke-width-slider" ? "drawing-canvas"
                                                                 : name;
    EXPECT_EQ(focused(), expected) << "the keys leave the focus where it is";
  }

  // Space on the undo button until nothing is left to undo.
  app.onScreen("undo-button").grab_focus();
  pressKey(app.window(), GDK_KEY_space);
  EXPECT_FALSE(controller.canUndo());
  EXPECT_EQ(focused(), "redo-button");
  pressKey(app.window(), GDK_KEY_y, GDK_CONTROL_MASK);
  EXPECT_TRUE(controller.canUndo()) << "the keys still reach the screen";
}

TEST_F(PaintKeyboardTest, AScreenReaderHearsEachToolItsStateAndItsKeys) {
  PaintWidget& paint = openWithHistory();
  auto& controller = paint.controller();

  // Brush and eraser are toggle buttons, pressed while their mode is in force.
  auto& eraser = dynamic_cast<Gtk::ToggleButton&>(app.onScreen("eraser-button"));
  auto& brush = dynamic_cast<Gtk::ToggleButton&>(app.onScreen("brush-button"));
  auto& fill = dynamic_cast<Gtk::ToggleButton&>(app.onScreen("fill-button"));
  for (Gtk::ToggleButton* tool : {&eraser, &brush, &fill}) {
    EXPECT_EQ(tool->get_accessible()->get_role(), Atk::ROLE_TOGGLE_BUTTON);
  }
  struct Step {
    const char* button;
    DrawingMode mode;
  };
  for (Step step :
       {Step{"eraser-button", DrawingMode::Erase}, Step{"eraser-button", DrawingMode::None},
        Step{"brush-button", DrawingMode::Draw}, Step{"brush-button", DrawingMode::Draw},
        Step{"fill-button", DrawingMode::Fill}, Step{"brush-button", DrawingMode::Draw}}) {
    dynamic_cast<Gtk::Button&>(app.onScreen(step.button)).clicked();
    EXPECT_EQ(controller.mode(), step.mode) << step.button;
    EXPECT_EQ(hasState(eraser, Atk::STATE_CHECKED), step.mode == DrawingMode::Erase);
    EXPECT_EQ(hasState(brush, Atk::STATE_CHECKED), step.mode == DrawingMode::Draw);
    EXPECT_EQ(hasState(fill, Atk::STATE_CHECKED), step.mode == DrawingMode::Fill);
  }
  paint.toggleFreeStyleErase();
  EXPECT_TRUE(eraser.get_active()) << "keys and buttons show the same state";

  // The colour button says the colour the brush paints in.
  auto& colour = app.onScreen("colour-button");
  const auto colourName = [&] { return std::string(colour.get_accessible()->get_name()); };
  EXPECT_EQ(colourName(), "Pick Color, now Blue");
  struct Colour {
    std::uint32_t argb;
    const char* name;
  };
  for (Colour c :
       {Colour{0xFFF44336, "Pick Color, now Red"}, Colour{0xFF795548, "Pick Color, now Brown"},
        Colour{0x80FFEB3B, "Pick Color, now Yellow, 50 % opaque"},
        Colour{0xFF000000, "Pick Color, now Black"}}) {
    controller.setColour(c.argb);
    EXPECT_EQ(colourName(), c.name);
  }

  // Each control's name, a tooltip with its keys, and a description that is not its name.
  struct Named {
    const char* widget;
    const char* name;
    const char* tooltip;
    const char* description;
  };
  for (Named n :
       {Named{"undo-button", "Undo", "Undo (Ctrl+Z)", "Ctrl+Z"},
        Named{"redo-button", "Redo", "Redo (Shift+Ctrl+Z)", "Shift+Ctrl+Z"},
        Named{"eraser-button", "Eraser", "Eraser (E)", "E"},
        Named{"brush-button", "Brush", "Brush (B)", "B"},
        Named{"fill-button", "Fill", "Fill (F)", "F"},
        Named{"save-button", "Save as draft", "Save as draft (Ctrl+S)", "Ctrl+S"},
        Named{"print-button", "Print the picture to colour by hand",
              "Print the picture to colour by hand (Ctrl+P)", "Ctrl+P"},
        Named{"back-button", "Back", "Back (Escape)", "Escape"},
        Named{"render-button", "See the finished picture", "See the finished picture", ""}}) {
    Gtk::Widget& widget = app.onScreen(n.widget);
    EXPECT_EQ(widget.get_accessible()->get_name(), n.name) << n.widget;
    EXPECT_EQ(widget.get_tooltip_text(), n.tooltip) << n.widget;
    EXPECT_EQ(widget.get_accessible()->get_description(), n.description) << n.widget;
  }

  // The slider is named and labelled by the label beside it.
  auto& slider = app.onScreen("stroke-width-slider");
  EXPECT_EQ(slider.get_accessible()->get_name(), "Stroke Width");
  auto labelledBy =
      slider.get_accessible()->get_relation_set()->get_relation(Atk::RELATION_LABELLED_BY);
  ASSERT_TRUE(labelledBy);
  const std::vector<Glib::RefPtr<Atk::Object>> targets = labelledBy->get_target();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0]->get_name(), "Stroke Width");

  // The screen has a heading, though it shows no title.
  std::vector<std::string> headings;
  for (Gtk::Widget* widget : testing_support::descendants(paint)) {
    auto accessible = widget->get_accessible();
    if (widget->get_visible() && accessible && accessible->get_role() == Atk::ROLE_HEADING) {
      headings.push_back(accessible->get_name());
    }
  }
  EXPECT_EQ(headings, std::vector<std::string>{"Colour the picture"});
}

}  // namespace
