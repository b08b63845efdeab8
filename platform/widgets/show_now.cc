/*
 * Draws part of a toplevel window immediately, in a frame of its own. The area is translated to
 * window coordinates and cut to the widget's bounds, then the whole toplevel is drawn with output
 * limited to that region.
 */
#include "show_now.h"

#include <gtk/gtk.h>

namespace widgets {

bool showNow(Gtk::Widget& widget, const Gdk::Rectangle& area) {
  GtkWidget* top = gtk_widget_get_toplevel(widget.gobj());
  if (!gtk_widget_is_toplevel(top) || !gtk_widget_is_drawable(widget.gobj()) ||
      !GTK_IS_CONTAINER(top)) {
    return false;
  }
  GdkWindow* window = gtk_widget_get_window(top);
  int x = 0;
  int y = 0;
  if (!window || !gdk_window_has_native(window) ||
      !gtk_widget_translate_coordinates(widget.gobj(), top, area.get_x(), area.get_y(), &x, &y)) {
    return false;
  }
  // Drawing wants the layout done; when a change waits for it, it is done now,
  // as the frame clock would do first.
  gtk_container_check_resize(GTK_CONTAINER(top));

  GdkRectangle within{0, 0, widget.get_allocated_width(), widget.get_allocated_height()};
  gtk_widget_translate_coordinates(widget.gobj(), top, 0, 0, &within.x, &within.y);
  GdkRectangle part{x, y, area.get_width(), area.get_height()};
  // An area wholly outside the widget leaves nothing to draw, which counts as success, so the
  // caller need not queue a draw.
  if (!gdk_rectangle_intersect(&part, &within, &part)) return true;
  cairo_region_t* region = cairo_region_create_rectangle(&part);
  GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
  gtk_widget_draw(top, gdk_drawing_context_get_cairo_context(context));
  gdk_window_end_draw_frame(window, context);
  cairo_region_destroy(region);
  // Sends the drawing requests to the display now, not when the main loop next does so.
  gdk_display_flush(gdk_window_get_display(window));
  return true;
}

}  // namespace widgets
