#include "show_now.h"

#include "native_window.h"

#include <cairomm/surface.h>
#include <gtk/gtk.h>

// Last: Xlib's macros must not meet the toolkit's C++ headers.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace x11 {
namespace {

// The largest composed part kept for the next, in device pixels (a megabyte).
constexpr int kKeptPixels = 512 * 512;

// True-colour visuals with 8 bits of red, green and blue in the order cairo keeps them.
bool takesCairoPixels(GdkVisual* visual) {
  guint32 red = 0;
  guint32 green = 0;
  guint32 blue = 0;
  gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
  gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
  gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
  const int depth = gdk_visual_get_depth(visual);
  return gdk_visual_get_visual_type(visual) == GDK_VISUAL_TRUE_COLOR &&
         (depth == 24 || depth == 32) && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF;
}

// What of `part` (the window's coordinates) windows above it hide: siblings stacked above
// the window or above one of its ancestors within the native window.
cairo_region_t* hiddenPart(GdkWindow* window, const GdkRectangle& part) {
  cairo_region_t* hidden = cairo_region_create();
  int dx = 0;  // where `window` is within the one looked at
  int dy = 0;
  for (GdkWindow* level = window; level && !gdk_window_has_native(level);) {
    GdkWindow* parent = gdk_window_get_parent(level);
    if (!parent) break;
    int x = 0;
    int y = 0;
    gdk_window_get_position(level, &x, &y);
    dx += x;
    dy += y;
    // Children are listed topmost first.
    for (GList* l = gdk_window_peek_children(parent); l && l->data != level; l = l->next) {
      auto* sibling = static_cast<GdkWindow*>(l->data);
      if (!gdk_window_is_viewable(sibling) || gdk_window_is_input_only(sibling)) continue;
      GdkRectangle over{0, 0, gdk_window_get_width(sibling), gdk_window_get_height(sibling)};
      gdk_window_get_position(sibling, &over.x, &over.y);
      over.x -= dx;
      over.y -= dy;
      if (gdk_rectangle_intersect(&over, &part, &over)) cairo_region_union_rectangle(hidden, &over);
    }
    level = parent;
  }
  return hidden;
}

}  // namespace

ShowNow::ShowNow(Gtk::Widget& widget) : widget_(widget) {}

ShowNow::~ShowNow() {
  if (gc_) XFreeGC(display_, gc_);
}

// The widget's part, painted off screen and put on its window with one image request per
// visible rectangle. Drawing the toplevel instead would draw every widget between it and this
// one, GDK's frame would draw into a server-side buffer first, and cairo would send the
// pixels through shared memory and wait for an event saying the server took them: several
// times the work of the part itself. False when the window cannot take the pixels as they are.
bool ShowNow::putOnWindow(const GdkRectangle& part, const OpaquePainter& paint) {
  GdkWindow* window = gtk_widget_get_window(widget_.gobj());
  int dx = 0;
  int dy = 0;
  GdkWindow* native = nativeHolder(window, dx, dy);
  if (!native || !takesCairoPixels(gdk_window_get_visual(native))) return false;

  // Windows above it (overlays, popovers) keep their pixels; what they hide of the part, the
  // next frame shows with them over it.
  cairo_region_t* visible = gdk_window_get_visible_region(window);
  cairo_region_intersect_rectangle(visible, &part);
  cairo_region_t* hidden = hiddenPart(window, part);
  if (!cairo_region_is_empty(hidden)) {
    cairo_region_subtract(visible, hidden);
    gtk_widget_queue_draw_region(widget_.gobj(), hidden);
  }
  cairo_region_destroy(hidden);
  if (cairo_region_is_empty(visible)) {
    cairo_region_destroy(visible);
    return true;
  }
  const int scale = gdk_window_get_scale_factor(window);
  const int width = part.width * scale;
  const int height = part.height * scale;
  // Most parts are a stroke's step, small and alike: their image is kept for the next. A
  // large one (a fill, a fast stroke) gets one of its own, given back after.
  Cairo::RefPtr<Cairo::ImageSurface> composed = scratch_;
  if (!composed || composed->get_width() < width || composed->get_height() < height) {
    composed = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    if (width * height <= kKeptPixels) scratch_ = composed;
  }
  cairo_surface_set_device_scale(composed->cobj(), scale, scale);
  {
    // Every pixel of the part is painted over; what lies beyond it is not put.
    auto cr = Cairo::Context::create(composed);
    cr->translate(-part.x, -part.y);
    cr->rectangle(part.x, part.y, part.width, part.height);
    cr->clip();
    paint(cr);
  }
  composed->flush();

  XImage image{};
  image.width = composed->get_width();
  image.height = composed->get_height();
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(composed->get_data());
  image.byte_order = G_BYTE_ORDER == G_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = gdk_visual_get_depth(gdk_window_get_visual(native));
  image.bytes_per_line = composed->get_stride();
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  XInitImage(&image);
  Display* display = GDK_WINDOW_XDISPLAY(native);
  const Window target = GDK_WINDOW_XID(native);
  if (!gc_ || display_ != display || gcDepth_ != image.depth) {
    if (gc_) XFreeGC(display_, gc_);
    display_ = display;
    gc_ = XCreateGC(display, target, 0, nullptr);
    gcDepth_ = image.depth;
  }
  for (int i = 0, n = cairo_region_num_rectangles(visible); i < n; ++i) {
    GdkRectangle r;
    cairo_region_get_rectangle(visible, i, &r);
    XPutImage(display, target, gc_, &image, (r.x - part.x) * scale, (r.y - part.y) * scale,
              (r.x + dx) * scale, (r.y + dy) * scale, r.width * scale, r.height * scale);
  }
  cairo_region_destroy(visible);
  return true;
}

bool ShowNow::show(const Gdk::Rectangle& area, const OpaquePainter& paint) {
  GtkWidget* widget = widget_.gobj();
  if (!gtk_widget_is_drawable(widget)) return false;
  GdkRectangle part{area.get_x(), area.get_y(), area.get_width(), area.get_height()};
  GdkRectangle within{0, 0, gtk_widget_get_allocated_width(widget),
                      gtk_widget_get_allocated_height(widget)};
  if (!gdk_rectangle_intersect(&part, &within, &part)) return true;

  // Alone, the widget needs only its own allocation, which its window has followed.
  // (Its window's display: the widget's own is looked up at the toplevel.)
  GdkDisplay* display = gdk_window_get_display(gtk_widget_get_window(widget));
  if (paint && gtk_widget_get_has_window(widget) && putOnWindow(part, paint)) {
    gdk_display_flush(display);
    return true;
  }

  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GdkWindow* window = gtk_widget_is_toplevel(top) ? gtk_widget_get_window(top) : nullptr;
  if (!GTK_IS_CONTAINER(top) || !window || !gdk_window_has_native(window)) return false;
  // Drawing wants the layout done; when a change waits for it, it is done now,
  // as the frame clock would do first.
  gtk_container_check_resize(GTK_CONTAINER(top));
  within = {0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
  if (!gdk_rectangle_intersect(&part, &within, &part)) return true;
  if (!gtk_widget_translate_coordinates(widget, top, part.x, part.y, &part.x, &part.y)) {
    return false;
  }
  cairo_region_t* region = cairo_region_create_rectangle(&part);
  GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
  gtk_widget_draw(top, gdk_drawing_context_get_cairo_context(context));
  gdk_window_end_draw_frame(window, context);
  cairo_region_destroy(region);
  gdk_display_flush(display);
  return true;
}

}  // namespace x11
