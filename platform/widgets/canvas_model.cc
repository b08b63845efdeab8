#include "canvas_model.h"

namespace widgets {
namespace {

void collect(const std::vector<CanvasItem>& items, std::vector<const CanvasItem*>& out) {
  for (const CanvasItem& item : items) {
    if (const auto* group = std::get_if<ItemGroup>(&item.shape)) {
      collect(group->items, out);
    } else {
      out.push_back(&item);
    }
  }
}

void scale(CanvasItem& item, double factor) {
  std::visit(
      [factor](auto& shape) {
        using Shape = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<Shape, ItemGroup>) {
          for (CanvasItem& inner : shape.items) scale(inner, factor);
        } else if constexpr (std::is_same_v<Shape, ColourFill>) {
          shape.scale *= factor;
        } else {
          for (CanvasPoint& point : shape.points) point = {point.x * factor, point.y * factor};
          shape.width *= factor;
        }
      },
      item.shape);
}

}  // namespace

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
  if (step.merged) {
    ItemGroup group{std::move(items_)};
    items_.clear();
    items_.push_back(CanvasItem{std::move(group)});
  }
  items_.push_back(std::move(*step.item));
  step.item.reset();
}

void CanvasModel::revert(Step& step) {
  step.item = std::move(items_.back());
  items_.pop_back();
  if (step.merged) {
    ItemGroup group = std::move(std::get<ItemGroup>(items_.back().shape));
    items_ = std::move(group.items);
  }
}

void CanvasModel::scaleItems(double factor) {
  for (CanvasItem& item : items_) scale(item, factor);
  for (auto* history : {&undo_, &redo_}) {
    for (Step& step : *history) {
      if (step.item) scale(*step.item, factor);
    }
  }
  changed_.emit(CanvasChange::History);
}

void CanvasModel::undo() {
  if (undo_.empty()) return;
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
    step.merged = true;
    step.item = CanvasItem{EraseStroke{{point}, width}};
  }
  apply(step);
  ++revision_;
  undo_.push_back(std::move(step));
  redo_.clear();
  stroking_ = true;
  changed_.emit(CanvasChange::StrokeStarted);
}

void CanvasModel::move(CanvasPoint point) {
  if (!stroking_) return;
  appendPoint(point);
  ++revision_;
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

void CanvasModel::addFill(ColourFill fill) {
  release();
  Step step;
  step.item = CanvasItem{std::move(fill)};
  apply(step);
  ++revision_;
  undo_.push_back(std::move(step));
  redo_.clear();
  changed_.emit(CanvasChange::Filled);
}

void CanvasModel::release() {
  if (!stroking_) return;
  stroking_ = false;
  changed_.emit(CanvasChange::StrokeEnded);
}

}  // namespace widgets
