#include "images/picture_canvas.h"

#include "images/picture_surface.h"
#include "x11/display.h"

#include <gdkmm/general.h>

#include <cmath>

namespace images {

void PictureCanvas::setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture, int scale) {
  const double oldWidth = logicalWidth();
  const double oldHeight = logicalHeight();
  scale_ = std::max(scale, 1);
  surface_ = std::move(picture);
  if (layout_ == Layout::Natural && (oldWidth != logicalWidth() || oldHeight != logicalHeight())) {
    queue_resize();
  }
  queue_draw();
}

// Converted once here rather than at every draw.
void PictureCanvas::setPicture(const Glib::RefPtr<Gdk::Pixbuf>& picture, int scale) {
  setPicture(pictureSurface(picture), scale);
}

void PictureCanvas::clear() {
  if (!surface_) return;
  surface_.clear();
  if (layout_ == Layout::Natural) queue_resize();
  queue_draw();
}

double PictureCanvas::logicalWidth() const {
  return surface_ ? double(surface_->get_width()) / scale_ : 0.0;
}

double PictureCanvas::logicalHeight() const {
  return surface_ ? double(surface_->get_height()) / scale_ : 0.0;
}

bool PictureCanvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!surface_) return false;
  const double width = logicalWidth();
  const double height = logicalHeight();
  const int areaWidth = get_allocated_width();
  const int areaHeight = get_allocated_height();
  const Placement place = placePicture(layout_, width, height, areaWidth, areaHeight);
  if (place.width <= 0 || place.height <= 0) return false;
  cr->save();
  cr->rectangle(0, 0, areaWidth, areaHeight);
  cr->clip();
  cr->translate(place.x, place.y);
  // In pixels of the picture: it is shared, so it carries no device scale of its own.
  cr->scale(place.width / surface_->get_width(), place.height / surface_->get_height());
  cr->set_source(surface_, 0, 0);
  cr->paint();
  cr->restore();
  // On X11 cairo sends the picture through a shared-memory buffer that it takes back only once
  // the display server has read it: waiting for that here lets the next tile of the frame use
  // the same buffer instead of one more (a screen of tiles held megabytes of them).
  x11::waitForServer(get_display()->gobj());
  return true;
}

void PictureCanvas::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = layout_ == Layout::Natural ? static_cast<int>(std::ceil(logicalWidth())) : 0;
}

void PictureCanvas::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = layout_ == Layout::Natural ? static_cast<int>(std::ceil(logicalHeight())) : 0;
}

}  // namespace images
