#include "canvas_view.h"

#include "async/spawn.h"
#include "async/worker.h"

#include "images/picture_surface.h"
#include "widgets/canvas_paint.h"
#include "x11/display.h"

#include <gdk/gdk.h>
#include <gdkmm/general.h>
#include <glibmm/main.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

// How many of the latest strokes undo paints again on top of the snapshot at most, before the
// snapshot moves.
constexpr std::size_t kRepaintedOnUndo = 64;

void copyInto(const Cairo::RefPtr<Cairo::ImageSurface>& target,
              const Cairo::RefPtr<Cairo::ImageSurface>& source) {
  auto cr = Cairo::Context::create(target);
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  cr->set_source(source, 0, 0);
  cr->paint();
}

void clear(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  auto cr = Cairo::Context::create(surface);
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->paint();
}

void clear(const Cairo::RefPtr<Cairo::ImageSurface>& surface, const Gdk::Rectangle& area) {
  auto cr = Cairo::Context::create(surface);
  Gdk::Cairo::add_rectangle_to_path(cr, area);
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->fill();
}

Gdk::Rectangle joined(const Gdk::Rectangle& a, const Gdk::Rectangle& b) {
  if (a.has_zero_area()) return b;
  if (b.has_zero_area()) return a;
  return Gdk::Rectangle(a).join(b);
}

}  // namespace

CanvasView::CanvasView(CanvasModel& model) : model_(model) {
  set_name("drawing-canvas");
  // A keyboard user reaches the drawing too, to zoom and move it.
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
             Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::TOUCH_MASK | Gdk::KEY_PRESS_MASK);
  if (auto accessible = get_accessible()) accessible->set_role(Atk::ROLE_CANVAS);
  model_.signalChanged().connect(sigc::mem_fun(*this, &CanvasView::onModelChanged));

  pinch_ = Gtk::GestureZoom::create(*this);
  pinch_->set_propagation_phase(Gtk::PHASE_CAPTURE);
  pinch_->signal_begin().connect([this](GdkEventSequence*) {
    pinchStartZoom_ = zoom_;
    // Two fingers zoom; they must not also draw.
    model_.release();
  });
  pinch_->signal_scale_changed().connect([this](double scale) {
    double x = get_allocated_width() / 2.0;
    double y = get_allocated_height() / 2.0;
    pinch_->get_bounding_box_center(x, y);
    setZoom(pinchStartZoom_ * scale, x, y);
  });
}

CanvasView::~CanvasView() {
  dropRebuild();
  alive_.reset();
  repaint_.disconnect();
}

void CanvasView::on_realize() {
  Gtk::DrawingArea::on_realize();
  // Every pointer position counts for the shape of a stroke, not one per frame.
  get_window()->set_event_compression(false);
  if (!x11::isX11(get_window()->get_display()->gobj())) return;
  input_.emplace(*this, [this](double x, double y) {
    if (!model_.stroking()) return false;
    model_.move(toCanvas(x, y));
    return true;
  });
  showNow_.emplace(*this);
}

void CanvasView::on_unrealize() {
  input_.reset();
  showNow_.reset();
  Gtk::DrawingArea::on_unrealize();
}

void CanvasView::setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture) {
  picture_ = std::move(picture);
  guide_.reset();
  followReference();
  repaintLayers();
}

std::optional<std::pair<int, int>> CanvasView::measuredAgainst() const {
  for (const Cairo::RefPtr<Cairo::ImageSurface>* shown : {&picture_, &model_.background()}) {
    if (*shown && (*shown)->get_width() > 0 && (*shown)->get_height() > 0) {
      return std::pair{(*shown)->get_width(), (*shown)->get_height()};
    }
  }
  return std::nullopt;
}

// When what the coordinates are measured against changes, the strokes already drawn keep
// their place in the view.
void CanvasView::followReference() {
  std::optional<std::pair<int, int>> next = measuredAgainst();
  if (next == reference_) return;
  const Placement before = unzoomed();
  reference_ = next;
  const Placement after = unzoomed();
  if (!(before == after) && (model_.canUndo() || model_.canRedo())) {
    // Strokes being painted elsewhere are painted where they were.
    dropRebuild();
    base_.clear();
    model_.scaleItems(before.scale / after.scale,
                      {(before.dx - after.dx) / after.scale, (before.dy - after.dy) / after.scale});
  }
}

// The picture's natural size, scaled down with its shape kept when it does not fit.
double CanvasView::fit() const {
  if (!reference_ || width_ <= 0 || height_ <= 0) return 1.0;
  return std::min({1.0, double(width_) / reference_->first, double(height_) / reference_->second});
}

// On whole logical pixels, so that the picture's edges stay sharp.
CanvasView::Placement CanvasView::unzoomed() const {
  const double scale = fit();
  if (!reference_) return {scale, 0, 0};
  return {scale, std::max(0.0, std::floor((width_ - reference_->first * scale) / 2)),
          std::max(0.0, std::floor((height_ - reference_->second * scale) / 2))};
}

CanvasView::Placement CanvasView::placement() const {
  const Placement base = unzoomed();
  return {zoom_ * base.scale, panX_ + zoom_ * base.dx, panY_ + zoom_ * base.dy};
}

CanvasPoint CanvasView::toCanvas(double x, double y) const {
  const Placement now = placement();
  return {(x - now.dx) / now.scale, (y - now.dy) / now.scale};
}

void CanvasView::setZoom(double zoom, double x, double y) {
  const CanvasSettings& settings = model_.settings();
  if (!settings.zoomEnabled) return;
  zoom = std::clamp(zoom, settings.minZoom, settings.maxZoom);
  const CanvasPoint anchor = toCanvas(x, y);
  zoom_ = zoom;
  const Placement base = unzoomed();
  const double scale = zoom_ * base.scale;
  panX_ = x - anchor.x * scale - zoom_ * base.dx;
  panY_ = y - anchor.y * scale - zoom_ * base.dy;
  clampPan();
  placementChanged();
}

void CanvasView::zoomBy(double factor) {
  setZoom(zoom_ * factor, get_allocated_width() / 2.0, get_allocated_height() / 2.0);
}

void CanvasView::resetZoom() {
  setZoom(1.0, 0, 0);
}

// The zoomed drawing always covers the view.
void CanvasView::clampPan() {
  panX_ = std::clamp(panX_, width_ - width_ * zoom_, 0.0);
  panY_ = std::clamp(panY_, height_ - height_ * zoom_, 0.0);
}

// Shown moved at once; painted sharp again once the zooming or panning gives the view a rest.
void CanvasView::placementChanged() {
  queue_draw();
  if (!repaint_.connected() && committed_) {
    repaint_ = Glib::signal_idle().connect(
        [this] {
          repaintLayers();
          return false;
        },
        Glib::PRIORITY_DEFAULT_IDLE);
  }
}

Cairo::RefPtr<Cairo::ImageSurface> CanvasView::newLayer() const {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, std::max(1, width_ * scale_),
                                             std::max(1, height_ * scale_));
  cairo_surface_set_device_scale(surface->cobj(), scale_, scale_);
  return surface;
}

// A context that paints the drawing's coordinates where the layers have them.
Cairo::RefPtr<Cairo::Context> CanvasView::layerContext(
    const Cairo::RefPtr<Cairo::ImageSurface>& layer) const {
  auto cr = Cairo::Context::create(layer);
  cr->translate(painted_.dx, painted_.dy);
  cr->scale(painted_.scale, painted_.scale);
  return cr;
}

void CanvasView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  const int scale = get_scale_factor();
  if (allocation.get_width() == width_ && allocation.get_height() == height_ && scale == scale_ &&
      committed_) {
    return;
  }
  width_ = allocation.get_width();
  height_ = allocation.get_height();
  scale_ = scale;
  clampPan();
  repaintLayers();
}

// Paints every layer again at the current zoom and pan. Too many strokes are painted on a
// worker, and the layers there are shown moved meanwhile.
void CanvasView::repaintLayers() {
  repaint_.disconnect();
  if (width_ <= 0 || height_ <= 0) return;
  const std::size_t strokes = model_.strokesInOrder().size();
  if (strokes > kPaintedAtOnce) {
    if (!committed_) showStandIn();
    rebuildOnWorker(strokes - std::min(strokes, kRepaintedOnUndo / 2));
    queue_draw();
    return;
  }
  dropRebuild();
  painted_ = placement();
  base_.clear();
  if (!fitsView(committed_)) committed_.clear();
  if (!fitsView(active_)) active_.clear();
  repaintStrokes();
  repaintPicture();
  queue_draw();
}

const Cairo::RefPtr<Cairo::ImageSurface>& CanvasView::writableCommitted() {
  if (cairo_surface_get_reference_count(committed_->cobj()) > 1) {
    auto copy = newLayer();
    copyInto(copy, committed_);
    committed_ = copy;
  }
  return committed_;
}

void CanvasView::repaintPicture() {
  pictureLayer_ = newLayer();
  paintPicture(layerContext(pictureLayer_), picture_);
}

// Paints every stroke again: after undo or redo, or when the layers were made anew.
void CanvasView::repaintStrokes() {
  const std::vector<const CanvasItem*> strokes = model_.strokesInOrder();
  activeColour_ = model_.stroking() && !strokes.empty() &&
                  std::holds_alternative<ColourStroke>(strokes.back()->shape);
  const std::size_t committed = strokes.size() - (activeColour_ ? 1 : 0);
  const bool baseStale = !base_ || baseStrokes_ > committed;
  if ((baseStale ? committed : committed - baseStrokes_) > kPaintedAtOnce) {
    rebuildOnWorker(committed - std::min(committed, kRepaintedOnUndo / 2));
    return;
  }

  if (baseStale) {
    base_ = newLayer();
    baseStrokes_ = committed > kRepaintedOnUndo / 2 ? committed - kRepaintedOnUndo / 2 : 0;
    paintStrokes(layerContext(base_), strokes, 0, baseStrokes_);
  }
  // Painted over whole: a layer a capture still reads is left to it.
  if (!committed_ || cairo_surface_get_reference_count(committed_->cobj()) > 1) {
    committed_ = newLayer();
  }
  copyInto(committed_, base_);
  paintStrokes(layerContext(committed_), strokes, baseStrokes_, committed);
  committedStrokes_ = committed;

  if (!active_) active_ = newLayer();
  clear(active_);
  activeExtent_ = {};
  if (activeColour_) {
    ColourStroke opaque = std::get<ColourStroke>(strokes.back()->shape);
    opaque.colour |= 0xFF000000;
    paintStroke(layerContext(active_), CanvasItem{opaque});
    activeExtent_ = Gdk::Rectangle(0, 0, width_, height_);
  }
  queue_draw();
}

// Moves the snapshot forward once enough strokes lie beyond it, so undo stays cheap.
void CanvasView::advanceBase() {
  if (!base_ || committedStrokes_ - baseStrokes_ <= 2 * kRepaintedOnUndo) return;
  const std::vector<const CanvasItem*> strokes = model_.strokesInOrder();
  const std::size_t target = committedStrokes_ - kRepaintedOnUndo;
  paintStrokes(layerContext(base_), strokes, baseStrokes_, target);
  baseStrokes_ = target;
}

void CanvasView::paintSegment(CanvasPoint from, CanvasPoint to) {
  const CanvasItem& item = model_.itemsView().back();
  CanvasItem segment;
  if (const auto* stroke = std::get_if<ColourStroke>(&item.shape)) {
    segment.shape = ColourStroke{{from, to}, stroke->width, stroke->colour | 0xFF000000};
  } else if (const auto* erase = std::get_if<EraseStroke>(&item.shape)) {
    segment.shape = EraseStroke{{from, to}, erase->width};
  }
  // A colour stroke grows in its own layer; an erase stroke clears the committed strokes.
  paintStroke(layerContext(activeColour_ ? active_ : writableCommitted()), segment);
  const double width = std::holds_alternative<ColourStroke>(item.shape)
                           ? std::get<ColourStroke>(item.shape).width
                           : std::get<EraseStroke>(item.shape).width;
  const double margin = width / 2 + 2 / painted_.scale;
  const double left = std::min(from.x, to.x) - margin;
  const double top = std::min(from.y, to.y) - margin;
  const double right = std::max(from.x, to.x) + margin;
  const double bottom = std::max(from.y, to.y) + margin;
  if (activeColour_) {
    activeExtent_ = joined(activeExtent_, onLayers(left, top, right, bottom, painted_));
  }
  // A stroke follows the pointer at once, not at the next frame.
  showPart(left, top, right, bottom, model_.stroking());
}

Gdk::Rectangle CanvasView::onLayers(double left, double top, double right, double bottom,
                                    const Placement& at) const {
  const int x = static_cast<int>(std::floor(left * at.scale + at.dx));
  const int y = static_cast<int>(std::floor(top * at.scale + at.dy));
  return Gdk::Rectangle(x, y, static_cast<int>(std::ceil(right * at.scale + at.dx)) - x,
                        static_cast<int>(std::ceil(bottom * at.scale + at.dy)) - y);
}

void CanvasView::showPart(double left, double top, double right, double bottom, bool atOnce) {
  const Placement now = placement();
  if (!(now == painted_)) {
    queue_draw();  // the layers are shown moved; the whole view follows
    return;
  }
  const Gdk::Rectangle area = onLayers(left, top, right, bottom, now);
  const x11::OpaquePainter paint = [this](const Cairo::RefPtr<Cairo::Context>& cr) {
    paintView(cr);
  };
  if (!atOnce || !showNow_ ||
      !showNow_->show(area, ground_.alpha >= 1.0 ? paint : x11::OpaquePainter())) {
    queue_draw_area(area.get_x(), area.get_y(), area.get_width(), area.get_height());
  }
}

void CanvasView::onModelChanged(CanvasChange change) {
  if (change == CanvasChange::Settings) followReference();
  if (!committed_) return;  // not laid out yet; the first allocation paints everything
  switch (change) {
    case CanvasChange::Settings:
      if (!(painted_ == placement())) repaintLayers();
      break;
    case CanvasChange::StrokeStarted: {
      const CanvasItem& item = model_.itemsView().back();
      activeColour_ = std::holds_alternative<ColourStroke>(item.shape);
      if (!activeExtent_.has_zero_area()) clear(active_, activeExtent_);
      activeExtent_ = {};
      const CanvasPoint first = activeColour_ ? std::get<ColourStroke>(item.shape).points.front()
                                              : std::get<EraseStroke>(item.shape).points.front();
      paintSegment(first, first);
      break;
    }
    case CanvasChange::StrokeExtended: {
      const CanvasItem& item = model_.itemsView().back();
      const auto& points = activeColour_ ? std::get<ColourStroke>(item.shape).points
                                         : std::get<EraseStroke>(item.shape).points;
      paintSegment(points[points.size() - 2], points.back());
      break;
    }
    case CanvasChange::StrokeEnded: {
      // Only what the stroke covers: the rest of the layers is left as it is.
      if (activeColour_ && !activeExtent_.has_zero_area()) {
        auto cr = Cairo::Context::create(writableCommitted());
        Gdk::Cairo::add_rectangle_to_path(cr, activeExtent_);
        cr->clip();
        cr->set_source(active_, 0, 0);
        cr->paint_with_alpha(
            alphaOf(std::get<ColourStroke>(model_.itemsView().back().shape).colour));
        clear(active_, activeExtent_);
      }
      activeColour_ = false;
      activeExtent_ = {};
      ++committedStrokes_;
      advanceBase();
      break;
    }
    case CanvasChange::Filled: {
      const CanvasItem& item = model_.itemsView().back();
      paintStroke(layerContext(writableCommitted()), item);
      ++committedStrokes_;
      advanceBase();
      // A tap's fill shows at once, as a stroke does.
      const ColourFill& fill = std::get<ColourFill>(item.shape);
      const RunMask& region = *fill.region;
      const double margin = 1 / placement().scale;
      showPart(region.left() * fill.scale - margin, region.top() * fill.scale - margin,
               region.right() * fill.scale + margin,
               (region.top() + region.rows()) * fill.scale + margin, true);
      break;
    }
    case CanvasChange::History:
      if (rebuild_) {
        // What shows is stale until the worker's layers come; they do only while they hold
        // strokes that are still there.
        rebuild_->fewestSince = std::min(rebuild_->fewestSince, model_.strokesInOrder().size());
        if (rebuild_->fewestSince < rebuild_->strokes) repaintLayers();
      } else if (painted_ == placement()) {
        repaintStrokes();
      } else {
        repaintLayers();
      }
      break;
    case CanvasChange::Restored:
      // Nothing of the layers is of this drawing.
      dropRebuild();
      base_.clear();
      committed_.clear();
      repaintLayers();
      break;
  }
}

void CanvasView::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  GdkRGBA* ground = nullptr;
  gtk_style_context_get(get_style_context()->gobj(), gtk_widget_get_state_flags(GTK_WIDGET(gobj())),
                        GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &ground, nullptr);
  ground_ = ground ? *ground : GdkRGBA{0, 0, 0, 0};
  gdk_rgba_free(ground);
}

bool CanvasView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  paintView(cr);
  return true;
}

void CanvasView::paintView(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (ground_.alpha > 0) {
    cr->set_source_rgba(ground_.red, ground_.green, ground_.blue, ground_.alpha);
    cr->paint();
  }
  if (!committed_) return;
  drawLayers(cr);
  // The theme's focus ring, over the drawing.
  if (has_visible_focus()) get_style_context()->render_focus(cr, 0, 0, width_, height_);
}

void CanvasView::drawLayers(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  cr->rectangle(0, 0, width_, height_);
  cr->clip();
  // Layers painted at another zoom or pan are moved to where the drawing is now.
  const Placement now = placement();
  const bool moved = !(now == painted_);
  if (moved) {
    const double k = now.scale / painted_.scale;
    cr->translate(now.dx - painted_.dx * k, now.dy - painted_.dy * k);
    cr->scale(k, k);
  }
  const cairo_filter_t filter = moved ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST;
  cr->set_source(committed_, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr->cobj()), filter);
  cr->paint();
  if (activeColour_ && model_.stroking()) {
    const auto& stroke = std::get<ColourStroke>(model_.itemsView().back().shape);
    cr->set_source(active_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()), filter);
    cr->paint_with_alpha(alphaOf(stroke.colour));
  }
  if (pictureLayer_) {
    cr->set_source(pictureLayer_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()), filter);
    cr->paint();
  }
  cr->restore();
}

bool CanvasView::on_key_press_event(GdkEventKey* event) {
  // Arrows move a zoomed drawing; unzoomed, they move the focus as usual.
  const bool plain = (event->state & gtk_accelerator_get_default_mod_mask()) == 0;
  if (!plain || zoom_ == 1.0) return Gtk::DrawingArea::on_key_press_event(event);
  const double step = kKeyPanStep;
  switch (event->keyval) {
    case GDK_KEY_Left:
      panX_ += step;
      break;
    case GDK_KEY_Right:
      panX_ -= step;
      break;
    case GDK_KEY_Up:
      panY_ += step;
      break;
    case GDK_KEY_Down:
      panY_ -= step;
      break;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
  clampPan();
  placementChanged();
  return true;
}

bool CanvasView::on_button_press_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return false;
  if (model_.mode() == DrawingMode::None) {
    panFrom_ = {event->x, event->y};
  } else if (model_.mode() == DrawingMode::Fill) {
    async::spawn(fill(alive_, this, toCanvas(event->x, event->y)));
  } else {
    // Each pointer position of the stroke is handled as soon as it arrives.
    if (input_) input_->follow(gdk_event_get_device(reinterpret_cast<GdkEvent*>(event)));
    // The width is set in logical pixels of the unzoomed view.
    model_.press(toCanvas(event->x, event->y), 1.0 / fit());
  }
  return true;
}

bool CanvasView::on_motion_notify_event(GdkEventMotion* event) {
  if (!(event->state & GDK_BUTTON1_MASK)) return false;
  if (panFrom_) {
    panX_ += event->x - panFrom_->first;
    panY_ += event->y - panFrom_->second;
    panFrom_ = {event->x, event->y};
    clampPan();
    placementChanged();
  } else if (model_.stroking()) {
    model_.move(toCanvas(event->x, event->y));
  }
  return true;
}

bool CanvasView::on_button_release_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return false;
  panFrom_.reset();
  model_.release();
  if (input_) input_->stop();
  return true;
}

bool CanvasView::on_scroll_event(GdkEventScroll* event) {
  const bool ctrl = event->state & GDK_CONTROL_MASK;
  double dx = 0;
  double dy = 0;
  if (event->direction == GDK_SCROLL_SMOOTH) {
    dx = event->delta_x;
    dy = event->delta_y;
  } else {
    dy = event->direction == GDK_SCROLL_UP ? -1 : event->direction == GDK_SCROLL_DOWN ? 1 : 0;
    dx = event->direction == GDK_SCROLL_LEFT ? -1 : event->direction == GDK_SCROLL_RIGHT ? 1 : 0;
  }
  if (ctrl) {
    setZoom(zoom_ * std::pow(1.1, -dy), event->x, event->y);
    return true;
  }
  if (zoom_ == 1.0) return false;  // nothing to move; let the screen scroll
  panX_ -= dx * 40;
  panY_ -= dy * 40;
  clampPan();
  placementChanged();
  return true;
}

// The drawing's coordinates are the pixels of the picture shown, else of the background: the
// line art the shapes are found in.
async::Task<void> CanvasView::fill(std::weak_ptr<char> alive, CanvasView* self, CanvasPoint point) {
  auto lineArt = [self] { return self->picture_ ? self->picture_ : self->model_.background(); };
  const Cairo::RefPtr<Cairo::ImageSurface> picture = lineArt();
  if (!picture) co_return;
  const std::uint32_t colour = self->model_.colour();
  std::shared_ptr<const FillGuide> guide = self->picture_ ? self->guide_ : nullptr;
  if (!guide) {
    guide = co_await async::onWorker([lines = images::handOver(picture)] {
      return std::make_shared<const FillGuide>(lineCoverage(lines), lines->get_width(),
                                               lines->get_height());
    });
    if (alive.expired()) co_return;
    if (self->picture_ == picture) self->guide_ = guide;
  }
  const int x = static_cast<int>(std::floor(point.x));
  const int y = static_cast<int>(std::floor(point.y));
  std::optional<RunMask> region =
      co_await async::onWorker([guide, x, y] { return guide->regionAt(x, y); });
  // Nothing when the view went, or another picture came meanwhile.
  if (alive.expired() || !region || lineArt() != picture) co_return;
  // A shape filled again, in another colour or after an undo, shares the region it had: a
  // drawing of many fills keeps each shape once.
  std::shared_ptr<const RunMask> shared;
  for (const CanvasItem* item : self->model_.strokesInOrder()) {
    const auto* earlier = std::get_if<ColourFill>(&item->shape);
    if (earlier && earlier->region && earlier->scale == 1.0 && *earlier->region == *region) {
      shared = earlier->region;
      break;
    }
  }
  if (!shared) shared = std::make_shared<const RunMask>(std::move(*region));
  self->model_.addFill({std::move(shared), colour, 1.0});
}

DrawingSnapshot CanvasView::snapshot() const {
  const Placement base = unzoomed();
  DrawingSnapshot snapshot{
      model_.items(), images::handOver(picture_), width_, height_, base.scale, {}, 0, base.dx,
      base.dy};
  // Unzoomed and with no stroke in progress, the view holds the drawing painted already; a
  // copy of it costs far less than painting every stroke again.
  const bool asPainted = painted_ == base && placement() == painted_;
  if (committed_ && asPainted && !rebuild_ && fitsView(committed_) && !model_.stroking() &&
      committedStrokes_ == model_.strokesInOrder().size()) {
    // Shared, not copied: the view copies the layer before it draws on it while the capture
    // still reads it.
    snapshot.painted = images::handOver(committed_);
    snapshot.paintedScale = scale_;
  }
  return snapshot;
}

Cairo::RefPtr<Cairo::ImageSurface> CanvasView::renderDrawing(double scale) const {
  return renderSnapshot(snapshot(), scale);
}

}  // namespace widgets
