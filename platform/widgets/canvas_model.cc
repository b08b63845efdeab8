/*
 * Keeps a drawing as a list of items together with the steps that made it, so that steps can be
 * undone and redone. press(), addFill() and clear() build a step and push() applies it; undo() and
 * redo() pass steps between two stacks through revert() and apply(). An item is moved, not copied,
 * between the list and its step, so a done step holds no item of its own and history() has to find
 * it in the list.
 */
#include "canvas_model.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace widgets {
namespace {

// Flattens groups depth first, which keeps the drawing order. The pointers lead into the items
// themselves and last only until the list changes.
void collect(const std::vector<CanvasItem>& items, std::vector<const CanvasItem*>& out) {
  for (const CanvasItem& item : items) {
    if (const auto* group = std::get_if<ItemGroup>(&item.shape)) {
      collect(group->items, out);
    } else {
      out.push_back(&item);
    }
  }
}

void scale(CanvasItem& item, double factor, CanvasPoint shift) {
  std::visit(
      [factor, shift](auto& shape) {
        using Shape = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<Shape, ItemGroup>) {
          for (CanvasItem& inner : shape.items) scale(inner, factor, shift);
        } else if constexpr (std::is_same_v<Shape, ColourFill>) {
          shape.scale *= factor;
        } else {
          shape.points.scale(factor, shift);
          shape.width *= factor;
        }
      },
      item.shape);
}

}  // namespace

PointList::PointList(std::initializer_list<CanvasPoint> points)
    : PointList(std::vector<CanvasPoint>(points)) {}

PointList::PointList(std::vector<CanvasPoint> points) {
  if (!points.empty()) points_ = std::make_shared<std::vector<CanvasPoint>>(std::move(points));
}

// Copies on write: lists may share their points until one of them changes, and the one about to
// change takes its own copy here.
std::vector<CanvasPoint>& PointList::own() {
  if (!points_) {
    points_ = std::make_shared<std::vector<CanvasPoint>>();
  } else if (points_.use_count() != 1) {
    points_ = std::make_shared<std::vector<CanvasPoint>>(*points_);
  } else {
    // The last other holder may have let go on another thread: what it read comes first.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *points_;
}

void PointList::scale(double factor, CanvasPoint shift) {
  if (empty()) return;
  for (CanvasPoint& point : own()) {
    point = {point.x * factor + shift.x, point.y * factor + shift.y};
  }
}

bool PointList::operator==(const PointList& other) const {
  return points_ == other.points_ || std::equal(begin(), end(), other.begin(), other.end());
}

bool PointList::operator==(const std::vector<CanvasPoint>& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

CanvasModel::CanvasModel(CanvasSettings settings) : settings_(settings) {}

void CanvasModel::setMode(DrawingMode mode) {
  settings_.mode = mode;
  changed_.emit(CanvasChange::Settings);
}

void CanvasModel::setColour(std::uint32_t colour) {
  settings_.colour = colour;
  changed_.emit(CanvasChange::Settings);
}

void CanvasModel::setStrokeWidth(double width) {
  settings_.strokeWidth = width;
  changed_.emit(CanvasChange::Settings);
}

void CanvasModel::setBackground(Cairo::RefPtr<Cairo::ImageSurface> background) {
  background_ = std::move(background);
  changed_.emit(CanvasChange::Settings);
}

std::vector<const CanvasItem*> CanvasModel::strokesInOrder() const {
  std::vector<const CanvasItem*> strokes;
  collect(items_, strokes);
  return strokes;
}

void CanvasModel::apply(Step& step) {
  if (step.kind == StepKind::Clear) {
    step.cleared = std::move(items_);
    items_.clear();
    return;
  }
  if (step.kind == StepKind::GroupAndAdd) {
    ItemGroup group{std::move(items_)};
    items_.clear();
    items_.push_back(CanvasItem{std::move(group)});
  }
  items_.push_back(std::move(*step.item));
  step.item.reset();
}

// Reverses apply(), so it only works on the step applied last: it takes the item and, below it,
// the group from the end of the list.
void CanvasModel::revert(Step& step) {
  if (step.kind == StepKind::Clear) {
    items_ = std::move(step.cleared);
    step.cleared.clear();
    return;
  }
  step.item = std::move(items_.back());
  items_.pop_back();
  if (step.kind == StepKind::GroupAndAdd) {
    // The group lives inside items_, so it is moved out before the assignment destroys the old
    // list.
    ItemGroup group = std::move(std::get<ItemGroup>(items_.back().shape));
    items_ = std::move(group.items);
  }
}

void CanvasModel::push(Step step) {
  apply(step);
  step.serial = ++serials_;
  ++revision_;
  undo_.push_back(std::move(step));
  // The undone steps were made for a list without this step and no longer fit.
  redo_.clear();
}

// The done steps are found latest first, where undo would take them back from, and each item
// is copied once, straight to its step.
CanvasHistory CanvasModel::history() const {
  CanvasHistory history;
  history.done.resize(undo_.size());
  const std::vector<CanvasItem>* items = &items_;
  std::size_t end = items->size();
  for (std::size_t i = undo_.size(); i-- > 0;) {
    const Step& step = undo_[i];
    HistoryStep& out = history.done[i];
    out.kind = step.kind;
    if (step.kind == StepKind::Clear) {
      items = &step.cleared;
      end = items->size();
      continue;
    }
    // After adding A and B and then erasing with E, the list is a group of A and B, then E. The
    // erase step takes E and goes on inside the group, where the two earlier steps find B and then
    // A.
    out.item = (*items)[--end];
    if (step.kind == StepKind::GroupAndAdd) {
      items = &std::get<ItemGroup>((*items)[--end].shape).items;
      end = items->size();
    }
  }
  history.undone.reserve(redo_.size());
  // redo_ has the next step to redo at its back; undone lists it first.
  for (auto step = redo_.rbegin(); step != redo_.rend(); ++step) {
    history.undone.push_back({step->kind, step->item});
  }
  return history;
}

// The steps are converted before the drawing is touched, so a history refused for a missing item
// leaves the items and both stacks as they were. The done steps are then applied again one by one
// to rebuild the list.
void CanvasModel::restore(CanvasHistory history) {
  auto toStep = [](HistoryStep& step) {
    if (step.kind != StepKind::Clear && !step.item) {
      throw std::invalid_argument("a step of the history adds no item");
    }
    return Step{step.kind, std::move(step.item), {}, 0};
  };
  std::vector<Step> undone;
  undone.reserve(history.undone.size());
  for (auto step = history.undone.rbegin(); step != history.undone.rend(); ++step) {
    undone.push_back(toStep(*step));
    undone.back().serial = ++serials_;
  }
  std::vector<Step> done;
  done.reserve(history.done.size());
  for (HistoryStep& step : history.done) done.push_back(toStep(step));
  items_.clear();
  undo_.clear();
  for (Step& step : done) {
    apply(step);
    step.serial = ++serials_;
    undo_.push_back(std::move(step));
  }
  redo_ = std::move(undone);
  stroking_ = false;
  ++revision_;
  changed_.emit(CanvasChange::Restored);
}

void CanvasModel::clear() {
  release();
  // An empty canvas gets no step, so the undone steps stay available.
  if (items_.empty()) return;
  push(Step{StepKind::Clear, std::nullopt, {}, 0});
  changed_.emit(CanvasChange::History);
}

void CanvasModel::scaleItems(double factor, CanvasPoint shift) {
  for (CanvasItem& item : items_) scale(item, factor, shift);
  // Undone steps and cleared lists hold items that are not on the canvas now; unscaled, they would
  // come back at the old size.
  for (auto* history : {&undo_, &redo_}) {
    for (Step& step : *history) {
      if (step.item) scale(*step.item, factor, shift);
      for (CanvasItem& item : step.cleared) scale(item, factor, shift);
    }
  }
  changed_.emit(CanvasChange::History);
}

void CanvasModel::undo() {
  if (undo_.empty()) return;
  // The stroke under way may be the step taken back, and later moves must not extend whatever item
  // is last then.
  stroking_ = false;
  revert(undo_.back());
  ++revision_;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  changed_.emit(CanvasChange::History);
}

void CanvasModel::redo() {
  if (redo_.empty()) return;
  stroking_ = false;
  apply(redo_.back());
  ++revision_;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  changed_.emit(CanvasChange::History);
}

void CanvasModel::press(CanvasPoint point, double widthScale) {
  if (settings_.mode == DrawingMode::None || settings_.mode == DrawingMode::Fill) return;
  const double width = settings_.strokeWidth * widthScale;
  Step step;
  if (settings_.mode == DrawingMode::Draw) {
    step.item = CanvasItem{ColourStroke{{point}, width, settings_.colour}};
  } else {
    step.kind = StepKind::GroupAndAdd;
    step.item = CanvasItem{EraseStroke{{point}, width}};
  }
  push(std::move(step));
  stroking_ = true;
  changed_.emit(CanvasChange::StrokeStarted);
}

// While stroking_ is set, the last item is the stroke under way and the last done step is the one
// that added it. Both are relied on here; the step gets a new serial because its content has
// changed.
void CanvasModel::move(CanvasPoint point) {
  if (!stroking_) return;
  appendPoint(point);
  ++revision_;
  undo_.back().serial = ++serials_;
  changed_.emit(CanvasChange::StrokeExtended);
}

void CanvasModel::appendPoint(CanvasPoint point) {
  std::visit(
      [&point](auto& shape) {
        using Shape = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<Shape, ColourStroke> || std::is_same_v<Shape, EraseStroke>) {
          shape.points.push_back(point);
        }
      },
      items_.back().shape);
}

// The stroke under way has to end first: the fill becomes the last item, and move() would no
// longer reach the stroke.
void CanvasModel::addFill(ColourFill fill) {
  release();
  Step step;
  step.item = CanvasItem{std::move(fill)};
  push(std::move(step));
  changed_.emit(CanvasChange::Filled);
}

void CanvasModel::release() {
  if (!stroking_) return;
  stroking_ = false;
  changed_.emit(CanvasChange::StrokeEnded);
}

}  // namespace widgets
