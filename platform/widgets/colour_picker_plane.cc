/*
 * Turns pointer and arrow-key input into a red and green pair and paints the square with its
 * marker. The pointer handlers go through pickAt, which maps a position to channels, and the key
 * handler steps the current channels; both end in pick, which stores the colour and then emits the
 * signal. setColour is the silent way in for the owner. The gradient is kept in a surface and
 * repainted only when blue, scale or size changes, so a drag redraws the marker over a stored
 * image.
 */
#include "colour_picker_plane.h"

#include <atkmm/object.h>
#include <gdk/gdkkeysyms.h>
#include <gdkmm/general.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace widgets {
namespace {

// Clamps before scaling, so the result is always 0 to 255. Halves round up: 0.5 gives 127.5, hence
// 128.
int toByte(double channel) {
  return static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
}

// A keyboard step moves from the 8-bit channel the user sees, so steps land on whole values.
double stepped(double channel, int steps) {
  // Stops at the ends instead of wrapping: 250 plus a step of 16 gives 255. A step of 0 still
  // moves a channel onto its nearest whole value.
  return std::clamp(toByte(channel) + steps, 0, 255) / 255.0;
}

}  // namespace

ColourPlane::ColourPlane() {
  set_name("colour-plane");
  set_size_request(kSize, kSize);
  // Without this, grab_focus would have no effect and the arrow keys would never reach the widget.
  set_can_focus(true);
  // GDK delivers only the events asked for here. Motion is requested only while the primary button
  // is down, which is all a drag needs.
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK |
             Gdk::KEY_PRESS_MASK | Gdk::FOCUS_CHANGE_MASK);
  get_style_context()->add_class("colour-plane");
  if (auto accessible = get_accessible()) accessible->set_role(Atk::ROLE_COLOR_CHOOSER);
}

void ColourPlane::setColour(const Rgb& colour) {
  // Ends the loop when a listener hands back the colour just picked, and saves a repaint.
  if (colour == colour_) return;
  colour_ = colour;
  describe();
  queue_draw();
}

void ColourPlane::setNames(const std::string& name, const std::string& red,
                           const std::string& green) {
  redWord_ = red;
  greenWord_ = green;
  if (auto accessible = get_accessible()) accessible->set_name(name);
  // The description contains the channel words, so new words need a new description even though
  // the colour is the same.
  describe();
}

void ColourPlane::describe() {
  if (auto accessible = get_accessible()) {
    accessible->set_description(redWord_ + " " + std::to_string(toByte(colour_.red)) + ", " +
                                greenWord_ + " " + std::to_string(toByte(colour_.green)));
  }
}

void ColourPlane::pickAt(double x, double y) {
  // At least 1, so the divisions below are never by zero.
  const double width = std::max(get_allocated_width(), 1);
  const double height = std::max(get_allocated_height(), 1);
  // Window y grows downwards while green grows upwards, hence the flip: in a square of 300, the
  // point (75, 75) gives red 0.25 and green 0.75. Clamping lets a drag that leaves the square
  // follow its nearest edge.
  pick(std::clamp(x / width, 0.0, 1.0), std::clamp(1 - y / height, 0.0, 1.0));
}

void ColourPlane::pick(double red, double green) {
  // A release at the spot of the last press or motion changes nothing and so is not reported
  // twice.
  if (red == colour_.red && green == colour_.green) return;
  // Stored before the signal goes out, so a listener that reads colour() sees the new value.
  setColour(Rgb{.red = red, .green = green, .blue = colour_.blue});
  picked_.emit(red, green);
}

bool ColourPlane::on_button_press_event(GdkEventButton* event) {
  // On a double click GDK sends an extra GDK_2BUTTON_PRESS besides the two ordinary presses; the
  // type test ignores it.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return false;
  grab_focus();
  dragging_ = true;
  pickAt(event->x, event->y);
  return true;
}

bool ColourPlane::on_motion_notify_event(GdkEventMotion* event) {
  if (!dragging_) return false;
  pickAt(event->x, event->y);
  return true;
}

bool ColourPlane::on_button_release_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY || !dragging_) return false;
  dragging_ = false;
  // The pointer may have moved since the last motion event, so the release position is the final
  // pick.
  pickAt(event->x, event->y);
  return true;
}

bool ColourPlane::on_key_press_event(GdkEventKey* event) {
  // Masks out lock keys such as Caps Lock and Num Lock, which would otherwise make a plain arrow
  // look modified.
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != 0 && modifiers != GDK_SHIFT_MASK) {
    return Gtk::DrawingArea::on_key_press_event(event);
  }
  const int step = modifiers == GDK_SHIFT_MASK ? kBigStep : 1;
  int across = 0;
  int up = 0;
  switch (event->keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      across = -step;
      break;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      across = step;
      break;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      up = step;
      break;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      up = -step;
      break;
    default:
      // Leaves Tab and other keys to the default handling, so the keyboard can still move out of
      // the plane.
      return Gtk::DrawingArea::on_key_press_event(event);
  }
  pick(stepped(colour_.red, across), stepped(colour_.green, up));
  // Handled even when the marker is already at an edge, so a held arrow does not carry the focus
  // to another widget.
  return true;
}

bool ColourPlane::on_focus_in_event(GdkEventFocus* event) {
  queue_draw();
  return Gtk::DrawingArea::on_focus_in_event(event);
}

bool ColourPlane::on_focus_out_event(GdkEventFocus* event) {
  // Focus lost in mid-drag ends the drag; later motion is ignored until a new press.
  dragging_ = false;
  queue_draw();
  return Gtk::DrawingArea::on_focus_out_event(event);
}

const Cairo::RefPtr<Cairo::ImageSurface>& ColourPlane::square(int width, int height, int scale) {
  const int pixelsWide = width * scale;
  const int pixelsHigh = height * scale;
  // The size is compared in device pixels, so a resize or a move to a screen of another scale
  // repaints the square, as a new blue does.
  if (square_ && squareBlue_ == colour_.blue && squareScale_ == scale &&
      square_->get_width() == pixelsWide && square_->get_height() == pixelsHigh) {
    return square_;
  }
  square_ = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, pixelsWide, pixelsHigh);
  // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards;
  // otherwise it may draw stale contents.
  square_->flush();
  const std::uint32_t blue = static_cast<std::uint32_t>(toByte(colour_.blue));
  unsigned char* data = square_->get_data();
  for (int row = 0; row < pixelsHigh; ++row) {
    // Adding 0.5 samples the middle of the pixel. Row 0 is the top and so has the most green.
    const auto green = static_cast<std::uint32_t>(toByte(1 - (row + 0.5) / pixelsHigh));
    // Rows are stride bytes apart, which may be more than the width times four.
    auto* pixel = reinterpret_cast<std::uint32_t*>(data + row * square_->get_stride());
    for (int column = 0; column < pixelsWide; ++column) {
      const auto red = static_cast<std::uint32_t>(toByte((column + 0.5) / pixelsWide));
      // RGB24 keeps each pixel in a native-endian 32-bit word, so these shifts hold on either byte
      // order.
      pixel[column] = red << 16 | green << 8 | blue;
    }
  }
  square_->mark_dirty();
  // Lets on_draw work in logical units: a 300-unit square at scale 2 has 600 pixels a side but
  // still draws 300 wide.
  cairo_surface_set_device_scale(square_->cobj(), scale, scale);
  squareBlue_ = colour_.blue;
  squareScale_ = scale;
  return square_;
}

bool ColourPlane::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  cr->set_source(square(width, height, std::max(get_scale_factor(), 1)), 0, 0);
  cr->rectangle(0, 0, width, height);
  cr->fill();
  // A faint edge keeps the square's pale corner apart from a light background.
  cr->set_line_width(1);
  cr->set_source_rgba(0, 0, 0, 0.12);
  // A line is centred on its path, so the half-unit inset makes it fill the outermost unit instead
  // of straddling the edge.
  cr->rectangle(0.5, 0.5, width - 1, height - 1);
  cr->stroke();
  const bool focused = has_visible_focus();
  if (focused) drawFocus(cr);
  drawMarker(cr, focused);
  return true;
}

void ColourPlane::drawFocus(const Cairo::RefPtr<Cairo::Context>& cr) const {
  Gdk::RGBA accent("#3584e4");
  // The colour above stays as the fallback when the theme does not define this name.
  get_style_context()->lookup_color("theme_selected_bg_color", accent);
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  // An accent frame with a white edge inside, seen against any colour of the square.
  cr->set_line_width(3);
  Gdk::Cairo::set_source_rgba(cr, accent);
  // Three units wide and centred at 1.5, the frame covers 0 to 3; the white line at 3.5 then
  // covers 3 to 4, with no gap.
  cr->rectangle(1.5, 1.5, width - 3, height - 3);
  cr->stroke();
  cr->set_line_width(1);
  cr->set_source_rgb(1, 1, 1);
  cr->rectangle(3.5, 3.5, width - 7, height - 7);
  cr->stroke();
}

void ColourPlane::drawMarker(const Cairo::RefPtr<Cairo::Context>& cr, bool focused) const {
  // The inverse of pickAt: green 0.75 in a height of 300 puts the marker at y 75.
  const double x = colour_.red * get_allocated_width();
  const double y = (1 - colour_.green) * get_allocated_height();
  // At radius 8 the white ring spans 6.5 to 9.5, and the dark lines at 6 and 10 touch its two
  // sides exactly. Focus enlarges all three together.
  const double radius = focused ? 10 : 8;
  // A white ring between two faint dark ones reads on light and dark colours alike.
  cr->set_line_width(1);
  cr->set_source_rgba(0, 0, 0, 0.45);
  cr->arc(x, y, radius + 2, 0, 2 * M_PI);
  cr->stroke();
  cr->arc(x, y, radius - 2, 0, 2 * M_PI);
  cr->stroke();
  cr->set_line_width(3);
  cr->set_source_rgb(1, 1, 1);
  cr->arc(x, y, radius, 0, 2 * M_PI);
  cr->stroke();
}

}  // namespace widgets
