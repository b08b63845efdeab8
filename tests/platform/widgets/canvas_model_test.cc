/*
 * Checks the drawing model behind a canvas: pointer input becomes strokes, strokes and clears
 * become steps, and steps can be undone, redone, exported and restored. Most tests drive a model
 * through press, move and release and then compare a short text form of its items, which makes
 * nested groups easy to read. An erase stroke first wraps the existing items in a group, so the
 * expected texts show that grouping. Settings such as colour and mode affect later strokes and are
 * not steps.
 */
#include "widgets/canvas_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using widgets::CanvasChange;
using widgets::CanvasItem;
using widgets::CanvasModel;
using widgets::ColourStroke;
using widgets::DrawingMode;
using widgets::EraseStroke;
using widgets::ItemGroup;

// "C3" a colour stroke of three points, "E1" an erase stroke of one, "G(...)" a group.
std::string describe(const std::vector<CanvasItem>& items) {
  // Calls itself for a group, so groups within groups come out as nested brackets. An empty list
  // gives an empty text, which is why an empty group reads "G()".
  std::string out;
  for (const CanvasItem& item : items) {
    if (!out.empty()) out += ' ';
    if (const auto* stroke = std::get_if<ColourStroke>(&item.shape)) {
      out += "C" + std::to_string(stroke->points.size());
    } else if (const auto* erase = std::get_if<EraseStroke>(&item.shape)) {
      out += "E" + std::to_string(erase->points.size());
    } else {
      out += "G(" + describe(std::get<ItemGroup>(item.shape).items) + ")";
    }
  }
  return out;
}

// The press already sets the first point, so three points mean one press and two moves, at (1,1),
// (2,2) and (3,3). The shortest stroke is a press and a release.
void stroke(CanvasModel& model, int points) {
  model.press({1, 1});
  for (int i = 1; i < points; ++i) model.move({1.0 + i, 1.0 + i});
  model.release();
}

TEST(CanvasModel, StepRules) {
  struct Case {
    const char* what;
    std::function<void(CanvasModel&)> act;
    const char* items;
    bool canUndo;
    bool canRedo;
  };
  const Case cases[] = {
      {"a press starts a stroke", [](CanvasModel& m) { m.press({1, 1}); }, "C1", true, false},
      {"moves extend it", [](CanvasModel& m) { stroke(m, 3); }, "C3", true, false},
      {"a stroke and its moves are one step",
       [](CanvasModel& m) {
         // Four points go in, yet one undo empties the canvas, so the moves are not steps of their
         // own.
         stroke(m, 4);
         m.undo();
       },
       "", false, true},
      {"moves after the release draw nothing",
       [](CanvasModel& m) {
         stroke(m, 2);
         m.move({9, 9});
       },
       "C2", true, false},
      {"undo then redo",
       [](CanvasModel& m) {
         stroke(m, 2);
         stroke(m, 1);
         m.undo();
         m.undo();
         m.redo();
       },
       "C2", true, true},
      {"a new step empties the redo history",
       [](CanvasModel& m) {
         stroke(m, 2);
         stroke(m, 2);
         m.undo();
         // This stroke replaces the undone one, which can no longer be redone.
         stroke(m, 3);
       },
       "C2 C3", true, false},
      {"erase merges every item into one group, as one step with its stroke",
       [](CanvasModel& m) {
         stroke(m, 2);
         stroke(m, 1);
         // The mode change alone alters nothing; the grouping happens when the erase stroke
         // begins.
         m.setMode(DrawingMode::Erase);
         stroke(m, 2);
       },
       "G(C2 C1) E2", true, false},
      {"undoing an erase restores the items as they were",
       [](CanvasModel& m) {
         stroke(m, 2);
         m.setMode(DrawingMode::Erase);
         stroke(m, 2);
         // The second erase wraps the first result, giving "G(G(C2) E2) E1". Undoing it must take
         // off only that outer group.
         stroke(m, 1);
         m.undo();
       },
       "G(C2) E2", true, true},
      {"redoing it groups them again",
       [](CanvasModel& m) {
         stroke(m, 2);
         m.setMode(DrawingMode::Erase);
         stroke(m, 2);
         m.undo();
         m.redo();
       },
       "G(C2) E2", true, false},
      {"erase on an empty canvas",
       [](CanvasModel& m) {
         // The group is made even with nothing to put in it.
         m.setMode(DrawingMode::Erase);
         stroke(m, 1);
       },
       "G() E1", true, false},
      {"mode none draws nothing",
       [](CanvasModel& m) {
         m.setMode(DrawingMode::None);
         stroke(m, 3);
       },
       "", false, false},
      {"undo and redo with nothing to do",
       [](CanvasModel& m) {
         m.undo();
         m.redo();
       },
       "", false, false},
      {"starting again takes every item away as one step",
       [](CanvasModel& m) {
         stroke(m, 2);
         m.setMode(DrawingMode::Erase);
         stroke(m, 1);
         m.clear();
       },
       "", true, false},
      {"undoing it brings them back as they were",
       [](CanvasModel& m) {
         stroke(m, 2);
         m.setMode(DrawingMode::Erase);
         stroke(m, 1);
         // Clearing is the third step and the stroke after it the fourth. The two undos take back
         // both, which leaves two steps to undo and two to redo.
         m.clear();
         m.setMode(DrawingMode::Draw);
         stroke(m, 3);
         m.undo();
         m.undo();
       },
       "G(C2) E1", true, true},
      {"starting again with nothing drawn is no step",
       [](CanvasModel& m) {
         stroke(m, 1);
         m.undo();
         // The canvas is already empty, so clearing adds no step and the undone stroke can still
         // be redone.
         m.clear();
       },
       "", false, true},
  };
  for (const Case& c : cases) {
    CanvasModel model;
    c.act(model);
    EXPECT_EQ(describe(model.items()), c.items) << c.what;
    EXPECT_EQ(model.canUndo(), c.canUndo) << c.what;
    EXPECT_EQ(model.canRedo(), c.canRedo) << c.what;
    // In these cases the model counts as changed exactly when it shows items, even if there are
    // steps to undo, as after a clear. The expected text is turned into a string because comparing
    // two char pointers would compare addresses.
    EXPECT_EQ(model.changed(), std::string(c.items) != "") << c.what;
  }
}

TEST(CanvasModel, ColourAndWidthAreTakenWhenAStrokeStarts) {
  CanvasModel model({.mode = DrawingMode::Draw, .colour = 0xFF0284C7, .strokeWidth = 5.0});
  model.press({0, 0});
  // The stroke has begun, so the new colour and width wait for the next one, while the move below
  // still adds its point to the first.
  model.setColour(0x80FF0000);
  model.setStrokeWidth(12);
  model.move({5, 5});
  model.release();
  stroke(model, 1);
  // The list is kept in a variable because the references below point into it; taken from a
  // temporary copy, they would dangle.
  const auto items = model.items();
  const auto& first = std::get<ColourStroke>(items[0].shape);
  const auto& second = std::get<ColourStroke>(items[1].shape);
  EXPECT_EQ(first.colour, 0xFF0284C7u);
  EXPECT_EQ(first.width, 5.0);
  EXPECT_EQ(first.points, (std::vector<widgets::CanvasPoint>{{0, 0}, {5, 5}}));
  EXPECT_EQ(second.colour, 0x80FF0000u);
  EXPECT_EQ(second.width, 12.0);
}

TEST(CanvasModel, ReadsAreCopiesAndEveryChangeIsTold) {
  CanvasModel model;
  std::vector<CanvasChange> heard;
  model.signalChanged().connect([&](CanvasChange change) { heard.push_back(change); });
  stroke(model, 2);
  auto copy = model.items();
  // Emptying the returned list must leave the model's own item in place.
  copy.clear();
  EXPECT_EQ(model.items().size(), 1u);

  model.setColour(0xFF00FF00);
  model.setStrokeWidth(8);
  model.setMode(DrawingMode::Erase);
  model.undo();
  model.redo();
  using C = CanvasChange;
  // The two-point stroke gives the first three entries, the three setters one each, and undo and
  // redo one each. Reading the items adds none.
  EXPECT_EQ(heard, (std::vector<C>{C::StrokeStarted, C::StrokeExtended, C::StrokeEnded, C::Settings,
                                   C::Settings, C::Settings, C::History, C::History}));
}

TEST(CanvasModel, StrokesInOrderOpenTheGroups) {
  CanvasModel model;
  stroke(model, 1);
  stroke(model, 2);
  model.setMode(DrawingMode::Erase);
  stroke(model, 3);
  model.setMode(DrawingMode::Draw);
  stroke(model, 4);
  std::vector<std::string> order;
  // The items are nested as "G(C1 C2) E3 C4" by now, but the strokes come back flat, in the order
  // they were drawn. The list holds pointers, so each is turned into text before the model changes
  // again.
  for (const CanvasItem* item : model.strokesInOrder()) order.push_back(describe({*item}));
  EXPECT_EQ(order, (std::vector<std::string>{"C1", "C2", "E3", "C4"}));
}

}  // namespace

namespace {

// Every kind of step, some undone: strokes, an erase, a clear, strokes after it.
void drawEveryKindOfStep(CanvasModel& model) {
  // Eight steps are made: two strokes, an erase, a clear, a stroke, an erase and two more strokes.
  // The final two undos leave six done and two undone, with "G(C1) E4" on show.
  stroke(model, 2);
  stroke(model, 3);
  model.setMode(DrawingMode::Erase);
  stroke(model, 2);
  model.clear();
  model.setMode(DrawingMode::Draw);
  stroke(model, 1);
  model.setMode(DrawingMode::Erase);
  stroke(model, 4);
  model.setMode(DrawingMode::Draw);
  stroke(model, 5);
  stroke(model, 6);
  model.undo();
  model.undo();
}

// What undo shows step by step until nothing is left, then redo until the end.
std::vector<std::string> walkThrough(CanvasModel& model) {
  // Records the starting state first, then one entry for each step. The model ends with its steps
  // redone, not where it began. With six steps done and two undone, the list has 1 + 6 + 8 = 15
  // entries.
  std::vector<std::string> seen{describe(model.items())};
  while (model.canUndo()) {
    model.undo();
    seen.push_back(describe(model.items()));
  }
  while (model.canRedo()) {
    model.redo();
    seen.push_back(describe(model.items()));
  }
  return seen;
}

TEST(CanvasModel, AHistoryGivenOutAndTakenBackIsTheSameDrawingStepForStep) {
  CanvasModel model;
  drawEveryKindOfStep(model);
  const widgets::CanvasHistory history = model.history();
  EXPECT_EQ(history.done.size(), 6u);
  EXPECT_EQ(history.undone.size(), 2u);
  EXPECT_EQ(describe(model.items()), "G(C1) E4");

  CanvasModel restored;
  std::vector<CanvasChange> heard;
  restored.signalChanged().connect([&](CanvasChange change) { heard.push_back(change); });
  // The restored history replaces this stroke, which must neither stay in progress nor show up
  // among the steps.
  restored.press({5, 5});  // a stroke in progress ends
  restored.restore(history);
  EXPECT_FALSE(restored.stroking());
  EXPECT_EQ(heard.back(), CanvasChange::Restored);
  // Compared before the walk below, which moves steps between done and undone.
  EXPECT_EQ(restored.history(), history) << "nothing is lost in giving it out again";
  EXPECT_EQ(walkThrough(restored), walkThrough(model));

  widgets::CanvasHistory broken = history;
  // The second step is the three-point stroke. A stroke step without its item cannot be replayed,
  // so the history is refused.
  broken.done[1].item.reset();
  EXPECT_THROW(restored.restore(broken), std::invalid_argument);
}

TEST(CanvasModel, ThePositionComesBackOnlyWithTheSameDrawingAndHistory) {
  CanvasModel model;
  // A position is a value that can be kept and compared later to tell whether the drawing is the
  // same again.
  const auto empty = model.position();
  model.press({1, 1});
  const auto pressed = model.position();
  model.move({2, 2});
  const auto moved = model.position();
  model.release();
  EXPECT_NE(pressed, empty);
  EXPECT_NE(moved, pressed) << "a point more is another drawing";
  EXPECT_EQ(model.position(), moved) << "the release changes nothing";
  model.undo();
  // Undo returns to the earlier value and redo to the later one, so a position is not a mere count
  // of changes.
  EXPECT_EQ(model.position(), empty);
  model.redo();
  EXPECT_EQ(model.position(), moved);
  model.undo();
  // This stroke has the same two points as the undone one, so the position must tell steps apart
  // by more than their contents.
  stroke(model, 2);
  EXPECT_NE(model.position(), moved) << "the same number of points, but a new stroke";
  model.clear();
  const auto cleared = model.position();
  model.undo();
  // An empty canvas after a clear differs from the state before it, and redoing the clear gives
  // its old position back.
  EXPECT_NE(model.position(), cleared);
  model.redo();
  EXPECT_EQ(model.position(), cleared);
  model.setColour(0xFF00FF00);
  model.setMode(DrawingMode::Erase);
  EXPECT_EQ(model.position(), cleared) << "settings are no part of the drawing";
}

}  // namespace
