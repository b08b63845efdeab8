/*
 * Draws a picture fitted and centred in the view, then enlarged by zoom_ and shifted by panX_ and
 * panY_. Wheel, pinch and zoom keys end in setZoom, while drags, touchpad scrolling and arrow keys
 * end in panBy; both clamp the pan and queue a redraw. The fitted area is worked out afresh from
 * the current allocation each time, so only the zoom and pan are stored. Sizes and pans are in
 * logical pixels, with the surface's device scale divided out.
 */
#include "widgets/zoomable_picture.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

// What a wheel notch and a key press do.
constexpr double kZoomStep = 1.25;
// Logical pixels for an arrow key press, and for one unit of touchpad scroll.
constexpr double kPanStep = 40;
// The smallest size the view asks for when the picture is larger.
constexpr int kMinimumWidth = 120;
constexpr int kMinimumHeight = 90;

}  // namespace

ZoomablePicture::ZoomablePicture() {
  set_name("zoomable-picture");
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
             Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::TOUCH_MASK | Gdk::KEY_PRESS_MASK);
  if (auto accessible = get_accessible()) accessible->set_role(Atk::ROLE_IMAGE);

  pinch_ = Gtk::GestureZoom::create(*this);
  // In the capture phase the gesture sees touches before the widget's own handlers do.
  pinch_->set_propagation_phase(Gtk::PHASE_CAPTURE);
  pinch_->signal_begin().connect([this](GdkEventSequence*) {
    pinchStartZoom_ = zoom_;
    // A drag under way ends here, so that the pinch and the drag do not both move the picture.
    dragFrom_.reset();
  });
  pinch_->signal_scale_changed().connect([this](double scale) {
    double x = get_allocated_width() / 2.0;
    double y = get_allocated_height() / 2.0;
    pinch_->get_bounding_box_center(x, y);
    // The scale is relative to the start of the gesture, so it multiplies the zoom saved then:
    // from 2, a scale of 1.5 gives 3. Multiplying the current zoom would compound with each
    // signal.
    setZoom(pinchStartZoom_ * scale, x, y);
  });
}

void ZoomablePicture::setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture) {
  picture_ = std::move(picture);
  zoom_ = 1.0;
  panX_ = panY_ = 0;
  // The size requests follow the picture, so a new layout is needed, not just a redraw. A null
  // picture asks for no room.
  queue_resize();
}

double ZoomablePicture::pictureWidth() const {
  if (!picture_) return 0;
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(picture_->cobj(), &scaleX, &scaleY);
  // A surface 1600 pixels wide with a device scale of 2 is 800 logical pixels wide.
  return picture_->get_width() / scaleX;
}

double ZoomablePicture::pictureHeight() const {
  if (!picture_) return 0;
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(picture_->cobj(), &scaleX, &scaleY);
  return picture_->get_height() / scaleY;
}

double ZoomablePicture::fit() const {
  const double width = pictureWidth();
  const double height = pictureHeight();
  if (width <= 0 || height <= 0) return 1.0;
  // The tighter side decides: 800 by 600 in a view of 400 by 400 gives min(1, 0.5, 0.67) = 0.5,
  // which baseArea centres as 400 by 300 at (0, 50).
  return std::min({1.0, get_allocated_width() / width, get_allocated_height() / height});
}

ZoomablePicture::Area ZoomablePicture::baseArea() const {
  const double scale = fit();
  const double width = pictureWidth() * scale;
  const double height = pictureHeight() * scale;
  return {(get_allocated_width() - width) / 2, (get_allocated_height() - height) / 2, width,
          height};
}

ZoomablePicture::Area ZoomablePicture::shownArea() const {
  const Area base = baseArea();
  return {base.x + panX_, base.y + panY_, base.width * zoom_, base.height * zoom_};
}

void ZoomablePicture::setZoom(double zoom, double x, double y) {
  const Area before = shownArea();
  // Without a picture the area is empty; leaving here avoids dividing by zero below.
  if (before.width <= 0 || before.height <= 0) return;
  // The point as a fraction of the shown picture; the pan is then solved so that this fraction
  // lands on (x, y) again. With a fitted area of 400 by 300 at (0, 0), going from zoom 1 to 2 at x
  // = 100 gives u = 0.25 and panX_ = 100 - 0.25 * 400 * 2 = -100.
  const double u = (x - before.x) / before.width;
  const double v = (y - before.y) / before.height;
  zoom_ = std::clamp(zoom, 1.0, kMaxZoom);
  const Area base = baseArea();
  panX_ = x - u * base.width * zoom_ - base.x;
  panY_ = y - v * base.height * zoom_ - base.y;
  clampPan();
  queue_draw();
}

void ZoomablePicture::zoomBy(double factor) {
  setZoom(zoom_ * factor, get_allocated_width() / 2.0, get_allocated_height() / 2.0);
}

void ZoomablePicture::panBy(double dx, double dy) {
  panX_ += dx;
  panY_ += dy;
  clampPan();
  queue_draw();
}

// The zoomed picture always covers the place of the unzoomed one.
void ZoomablePicture::clampPan() {
  const Area base = baseArea();
  // The lower bound is at most 0 because zoom_ is at least 1, as std::clamp requires. A fitted
  // width of 400 at zoom 2 allows -400 to 0; at zoom 1 only 0 is left.
  panX_ = std::clamp(panX_, base.width - base.width * zoom_, 0.0);
  panY_ = std::clamp(panY_, base.height - base.height * zoom_, 0.0);
}

Gtk::SizeRequestMode ZoomablePicture::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void ZoomablePicture::get_preferred_width_vfunc(int& minimum, int& natural) const {
  natural = static_cast<int>(std::ceil(pictureWidth()));
  minimum = std::min(natural, kMinimumWidth);
}

void ZoomablePicture::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                           int& natural) const {
  const double width0 = pictureWidth();
  // Never above 1, so extra width does not ask for more height than the picture has. An 800 by 600
  // picture given a width of 400 asks for 300, and for at least 90.
  const double scale = width0 > 0 ? std::min(1.0, width / width0) : 1.0;
  natural = static_cast<int>(std::ceil(pictureHeight() * scale));
  minimum = std::min(natural, kMinimumHeight);
}

void ZoomablePicture::get_preferred_height_vfunc(int& minimum, int& natural) const {
  natural = static_cast<int>(std::ceil(pictureHeight()));
  minimum = std::min(natural, kMinimumHeight);
}

void ZoomablePicture::get_preferred_width_for_height_vfunc(int height, int& minimum,
                                                           int& natural) const {
  const double height0 = pictureHeight();
  const double scale = height0 > 0 ? std::min(1.0, height / height0) : 1.0;
  natural = static_cast<int>(std::ceil(pictureWidth() * scale));
  minimum = std::min(natural, kMinimumWidth);
}

void ZoomablePicture::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  // After the base call, since the clamp reads the new allocation: a smaller fitted picture leaves
  // less room to pan.
  clampPan();
}

bool ZoomablePicture::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  if (picture_) {
    const Area shown = shownArea();
    // Fit and zoom together. Both sides share it, so the width alone is enough.
    const double scale = shown.width / pictureWidth();
    cr->save();
    cr->rectangle(0, 0, width, height);
    cr->clip();
    cr->translate(shown.x, shown.y);
    cr->scale(scale, scale);
    cr->set_source(picture_, 0, 0);
    // Pixel for pixel when unscaled; smooth otherwise.
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()),
                             scale == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cr->paint();
    cr->restore();
  }
  // Drawn after the restore, so the focus ring lies over the picture and is not scaled with it.
  if (has_visible_focus()) get_style_context()->render_focus(cr, 0, 0, width, height);
  return true;
}

bool ZoomablePicture::on_button_press_event(GdkEventButton* event) {
  // A double click also sends its own event type, which is not taken as another press.
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return false;
  grab_focus();
  dragFrom_ = {event->x, event->y};
  return true;
}

bool ZoomablePicture::on_motion_notify_event(GdkEventMotion* event) {
  if (!dragFrom_ || !(event->state & GDK_BUTTON1_MASK)) return false;
  panBy(event->x - dragFrom_->first, event->y - dragFrom_->second);
  // Each motion pans by the step since the last, so turning back after pulling past an edge moves
  // the picture at once.
  dragFrom_ = {event->x, event->y};
  return true;
}

bool ZoomablePicture::on_button_release_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return false;
  dragFrom_.reset();
  return true;
}

// A mouse wheel zooms around the pointer; a touchpad's two fingers pan, and zoom with Ctrl.
bool ZoomablePicture::on_scroll_event(GdkEventScroll* event) {
  double dx = 0;
  double dy = 0;
  if (event->direction == GDK_SCROLL_SMOOTH) {
    dx = event->delta_x;
    dy = event->delta_y;
  } else {
    // Discrete directions become steps of one with the signs of smooth deltas: up and left are
    // negative.
    dy = event->direction == GDK_SCROLL_UP ? -1 : event->direction == GDK_SCROLL_DOWN ? 1 : 0;
    dx = event->direction == GDK_SCROLL_LEFT ? -1 : event->direction == GDK_SCROLL_RIGHT ? 1 : 0;
  }
  // The source device is the physical one behind the pointer, which is what tells a touchpad from
  // a mouse.
  GdkDevice* source = gdk_event_get_source_device(reinterpret_cast<GdkEvent*>(event));
  const bool touchpad = source && gdk_device_get_source(source) == GDK_SOURCE_TOUCHPAD;
  if (touchpad && !(event->state & GDK_CONTROL_MASK)) {
    panBy(-dx * kPanStep, -dy * kPanStep);
  } else if (dy != 0) {
    // A notch up (dy = -1) multiplies the zoom by 1.25 and a notch down divides by it, so the two
    // cancel; smooth deltas give fractions of a step.
    setZoom(zoom_ * std::pow(kZoomStep, -dy), event->x, event->y);
  }
  return true;
}

bool ZoomablePicture::on_key_press_event(GdkEventKey* event) {
  // The mask drops lock keys such as Num Lock. Shift is let through because many layouts need it
  // to type a plus.
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != 0 && modifiers != GDK_CONTROL_MASK && modifiers != GDK_SHIFT_MASK) {
    return Gtk::DrawingArea::on_key_press_event(event);
  }
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      zoomBy(kZoomStep);
      return true;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      zoomBy(1 / kZoomStep);
      return true;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      // Zoom 1 leaves no room to pan, so the point given does not matter.
      setZoom(1.0, 0, 0);
      return true;
    default:
      break;
  }
  // Arrows move a zoomed picture; unzoomed, they move the focus as usual.
  if (zoom_ > 1.0) {
    switch (event->keyval) {
      case GDK_KEY_Left:
        // The picture goes right so that the view goes left. At an edge the key is still taken,
        // and the focus stays.
        panBy(kPanStep, 0);
        return true;
      case GDK_KEY_Right:
        panBy(-kPanStep, 0);
        return true;
      case GDK_KEY_Up:
        panBy(0, kPanStep);
        return true;
      case GDK_KEY_Down:
        panBy(0, -kPanStep);
        return true;
      default:
        break;
    }
  }
  return Gtk::DrawingArea::on_key_press_event(event);
}

}  // namespace widgets
