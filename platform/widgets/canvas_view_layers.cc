// The canvas view's layers painted on a worker thread, for drawings of more strokes than a
// frame allows, and what shows until they are ready.
#include "canvas_view.h"

#include "async/spawn.h"
#include "async/worker.h"
#include "images/picture_surface.h"
#include "widgets/canvas_paint.h"

#include <algorithm>

namespace widgets {

bool CanvasView::fitsView(const Cairo::RefPtr<Cairo::ImageSurface>& layer) const {
  return layer && layer->get_width() == std::max(1, width_ * scale_) &&
         layer->get_height() == std::max(1, height_ * scale_);
}

// Until they are painted, the strokes are what the stand-in shows, without zoom.
void CanvasView::showStandIn() {
  painted_ = unzoomed();
  committed_ = newLayer();
  active_ = newLayer();
  committedStrokes_ = 0;
  if (standIn_ && standIn_->get_width() > 0 && standIn_->get_height() > 0) {
    auto cr = Cairo::Context::create(committed_);
    cr->scale(double(width_) / standIn_->get_width(), double(height_) / standIn_->get_height());
    cr->set_source(standIn_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_GOOD);
    cr->paint();
  }
  repaintPicture();
}

void CanvasView::rebuildOnWorker(std::size_t strokes) {
  const Placement at = placement();
  if (rebuild_ && rebuild_->at == at && rebuild_->strokes == strokes && rebuild_->width == width_ &&
      rebuild_->height == height_ && rebuild_->scale == scale_) {
    return;  // the same layers are on their way
  }
  const std::vector<const CanvasItem*> all = model_.strokesInOrder();
  std::vector<CanvasItem> items;
  items.reserve(strokes);
  // Copies share their points: this takes a millisecond for 20,000 strokes.
  for (std::size_t i = 0; i < strokes; ++i) items.push_back(*all[i]);
  dropRebuild();
  rebuild_ = Rebuild{++tickets_, at, width_, height_, scale_, strokes, all.size()};
  async::spawn(paintOnWorker(alive_, this, *rebuild_, std::move(items)));
}

void CanvasView::dropRebuild() {
  if (rebuild_) *rebuild_->unwanted = true;
  rebuild_.reset();
}

async::Task<void> CanvasView::paintOnWorker(std::weak_ptr<char> alive, CanvasView* self,
                                            Rebuild rebuild, std::vector<CanvasItem> items) {
  images::SurfaceHandle painted =
      co_await async::onWorker([rebuild, items = std::move(items)]() mutable {
        images::SurfaceHandle surface(cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, std::max(1, rebuild.width * rebuild.scale),
            std::max(1, rebuild.height * rebuild.scale)));
        cairo_surface_set_device_scale(surface.get(), rebuild.scale, rebuild.scale);
        {
          auto cr = Cairo::Context::create(
              Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(surface.get(), false)));
          cr->translate(rebuild.at.dx, rebuild.at.dy);
          cr->scale(rebuild.at.scale, rebuild.at.scale);
          for (std::size_t i = 0; i < items.size(); ++i) {
            if (i % 64 == 0 && rebuild.unwanted->load(std::memory_order_relaxed)) break;
            paintStroke(cr, items[i]);
          }
        }
        cairo_surface_flush(surface.get());
        // The items go here, off the UI thread: freeing many takes a while too.
        std::vector<CanvasItem>().swap(items);
        return surface;
      });
  if (alive.expired() || !self->rebuild_ || self->rebuild_->ticket != rebuild.ticket) co_return;
  const Rebuild& now = *self->rebuild_;
  // Strokes it holds were taken away meanwhile, the view moved on, or too many strokes came
  // after them to paint at once: it is painted anew.
  const std::size_t strokes = self->model_.strokesInOrder().size();
  if (now.fewestSince < now.strokes || !(self->placement() == now.at) ||
      now.width != self->width_ || now.height != self->height_ || now.scale != self->scale_ ||
      strokes - now.strokes > kPaintedAtOnce) {
    self->dropRebuild();
    self->repaintLayers();
    co_return;
  }
  self->base_ =
      Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(painted.release(), true));
  self->baseStrokes_ = now.strokes;
  self->painted_ = now.at;
  self->rebuild_.reset();
  if (!self->fitsView(self->committed_)) self->committed_.clear();
  if (!self->fitsView(self->active_)) self->active_.clear();
  self->repaintStrokes();
  self->repaintPicture();
  self->standIn_.clear();
  self->queue_draw();
}

}  // namespace widgets
