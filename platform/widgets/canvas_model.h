// What a drawing canvas holds: strokes, erase strokes and groups of them, the tool settings,
// and the undo and redo histories.
#pragma once

#include "widgets/fill_region.h"

#include <gdkmm/pixbuf.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace widgets {

struct CanvasPoint {
  double x = 0;
  double y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

// The points of a stroke, shared between copies of it: a copy of a drawing of many strokes
// copies no points, and a copy handed to another thread stays as it is while the stroke it came
// from grows, for a list that is shared is copied at its first change.
class PointList {
 public:
  PointList() = default;
  PointList(std::initializer_list<CanvasPoint> points);
  explicit PointList(std::vector<CanvasPoint> points);

  std::size_t size() const { return points_ ? points_->size() : 0; }
  bool empty() const { return size() == 0; }
  const CanvasPoint& operator[](std::size_t i) const { return (*points_)[i]; }
  const CanvasPoint& front() const { return points_->front(); }
  const CanvasPoint& back() const { return points_->back(); }
  const CanvasPoint* begin() const { return points_ ? points_->data() : nullptr; }
  const CanvasPoint* end() const { return begin() + size(); }

  void push_back(CanvasPoint point) { own().push_back(point); }
  // Moves every point to (x * factor, y * factor).
  // Each point becomes point * factor + shift.
  void scale(double factor, CanvasPoint shift = {});

  bool operator==(const PointList& other) const;
  bool operator==(const std::vector<CanvasPoint>& other) const;

 private:
  // The points, made this list's alone first when they are shared.
  std::vector<CanvasPoint>& own();

  std::shared_ptr<std::vector<CanvasPoint>> points_;  // null while there are none
};

// A line through its points in a colour (0xAARRGGBB) and a width, in the drawing's own
// coordinates (a view decides what they are: the pixels of the picture it shows, for one).
struct ColourStroke {
  PointList points;
  double width = 0;
  std::uint32_t colour = 0;
  bool operator==(const ColourStroke&) const = default;
};

// Clears what earlier items painted, along its points.
struct EraseStroke {
  PointList points;
  double width = 0;
  bool operator==(const EraseStroke&) const = default;
};

// A shape of the picture filled with a colour: its pixels as runs, each `scale` units of the
// drawing wide. The runs are shared, never changed.
struct ColourFill {
  std::shared_ptr<const RunMask> region;
  std::uint32_t colour = 0;
  double scale = 1;
  bool operator==(const ColourFill& other) const {
    return colour == other.colour && scale == other.scale &&
           (region == other.region || (region && other.region && *region == *other.region));
  }
};

struct CanvasItem;

struct ItemGroup {
  std::vector<CanvasItem> items;
  bool operator==(const ItemGroup&) const;
};

struct CanvasItem {
  std::variant<ColourStroke, EraseStroke, ColourFill, ItemGroup> shape;
  bool operator==(const CanvasItem&) const = default;
};

inline bool ItemGroup::operator==(const ItemGroup&) const = default;

// Fill: a press asks the view to fill the shape under it (see CanvasView).
enum class DrawingMode { None, Draw, Erase, Fill };

struct CanvasSettings {
  DrawingMode mode = DrawingMode::Draw;
  std::uint32_t colour = 0xFF000000;
  double strokeWidth = 5.0;
  bool zoomEnabled = true;
  double minZoom = 1.0;
  double maxZoom = 5.0;
};

// How a step of the history changes the items: it adds one, it first groups every item there
// is and then adds one (an erase stroke), or it takes every item away.
enum class StepKind : std::uint8_t { Add, GroupAndAdd, Clear };

struct HistoryStep {
  StepKind kind = StepKind::Add;
  std::optional<CanvasItem> item;  // the item added; none for Clear
  bool operator==(const HistoryStep&) const = default;
};

// A drawing as the steps that made it, held apart from any model: replayed on an empty canvas,
// `done` gives the items, and `undone` can be redone.
struct CanvasHistory {
  std::vector<HistoryStep> done;    // the oldest first
  std::vector<HistoryStep> undone;  // the next to redo first
  bool operator==(const CanvasHistory&) const = default;
};

// What changed, so that a view can repaint only what it must.
enum class CanvasChange {
  Settings,        // mode, colour, width or background
  StrokeStarted,   // a new stroke (after a merge, for an erase stroke) is the last item
  StrokeExtended,  // the last stroke got a point
  StrokeEnded,
  History,   // undo, redo or a clear: strokes were taken off the end, or put back there
  Filled,    // a fill is the last item
  Restored,  // the items are others altogether
};

class CanvasModel {
 public:
  explicit CanvasModel(CanvasSettings settings = {});
  CanvasModel(const CanvasModel&) = delete;
  CanvasModel& operator=(const CanvasModel&) = delete;

  DrawingMode mode() const { return settings_.mode; }
  void setMode(DrawingMode mode);
  std::uint32_t colour() const { return settings_.colour; }
  void setColour(std::uint32_t colour);
  double strokeWidth() const { return settings_.strokeWidth; }
  void setStrokeWidth(double width);
  const CanvasSettings& settings() const { return settings_; }
  // The picture the drawing lies on: its size measures the drawing before a picture is shown.
  const Cairo::RefPtr<Cairo::ImageSurface>& background() const { return background_; }
  void setBackground(Cairo::RefPtr<Cairo::ImageSurface> background);

  // A copy of the drawn items; their points are shared, so it is cheap however many there are.
  std::vector<CanvasItem> items() const { return items_; }
  // The drawn items without copying, for painting them.
  const std::vector<CanvasItem>& itemsView() const { return items_; }
  // Every stroke in the order it was drawn, groups opened: the order to paint them in.
  std::vector<const CanvasItem*> strokesInOrder() const;
  // The drawing counts as changed exactly when something is drawn.
  bool changed() const { return !items_.empty(); }
  // Moves on with every change of what is drawn (a stroke, a point of it, undo, redo), so a
  // reader can tell whether the drawing is still the one it saw.
  std::uint64_t revision() const { return revision_; }

  // Stands for the items and the undo history as they are: it is the same again only when both
  // are as they were then (an undo and its redo lead back to it; a new step never does).
  std::uint64_t position() const { return undo_.empty() ? 0 : undo_.back().serial; }

  // The items and both histories as steps, copied. Costs one copy of every item.
  CanvasHistory history() const;
  // Replaces the items and both histories with `history`'s; ends a stroke in progress. Throws
  // std::invalid_argument for a step that adds no item.
  void restore(CanvasHistory history);
  // Takes every item away as one new step; nothing when nothing is drawn.
  void clear();

  // Moves every item, drawn or in the histories, into coordinates `factor` times as large and
  // then moved by `shift`. Fills, made only on a picture and so never before one comes, are
  // only scaled.
  void scaleItems(double factor, CanvasPoint shift = {});

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  void undo();
  void redo();

  // Pointer input in the drawing's own coordinates. A press in mode draw starts a colour
  // stroke; in mode erase it first merges every item into one group and starts an erase
  // stroke; both are one new step. In mode none nothing happens. The new stroke is the set
  // width times `widthScale` wide: the drawing's units per logical pixel of the view.
  void press(CanvasPoint point, double widthScale = 1.0);
  void move(CanvasPoint point);
  void release();
  bool stroking() const { return stroking_; }
  // Adds `fill` as the last item, one new step. Ends a stroke in progress first.
  void addFill(ColourFill fill);

  sigc::signal<void(CanvasChange)>& signalChanged() { return changed_; }

 private:
  // One undoable step. While applied its item lives at the end of `items_`, and a clear keeps
  // the items it took; while undone the item is kept here.
  struct Step {
    StepKind kind = StepKind::Add;
    std::optional<CanvasItem> item;
    std::vector<CanvasItem> cleared;
    std::uint64_t serial = 0;  // new whenever what the step holds changes
  };

  void apply(Step& step);
  void revert(Step& step);
  // Applies `step` as a new step: the redo history goes.
  void push(Step step);
  void appendPoint(CanvasPoint point);

  CanvasSettings settings_;
  Cairo::RefPtr<Cairo::ImageSurface> background_;
  std::vector<CanvasItem> items_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  bool stroking_ = false;
  std::uint64_t revision_ = 0;
  std::uint64_t serials_ = 0;
  sigc::signal<void(CanvasChange)> changed_;
};

}  // namespace widgets
