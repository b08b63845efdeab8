/*
 * Installs an event filter for all of the application's windows that asks one widget's frame clock
 * to flush events at each arrival.
 */
#include "immediate_input.h"

#include <gtk/gtk.h>

namespace widgets {

ImmediateInput::ImmediateInput(Gtk::Widget& widget)
    : clock_(gtk_widget_get_frame_clock(widget.gobj())) {
  // Without a clock no filter is installed, and the destructor undoes nothing.
  if (!clock_) return;
  g_object_ref(clock_);
  gdk_window_add_filter(nullptr, &ImmediateInput::arrived, this);
}

ImmediateInput::~ImmediateInput() {
  if (!clock_) return;
  gdk_window_remove_filter(nullptr, &ImmediateInput::arrived, this);
  g_object_unref(clock_);
}

GdkFilterReturn ImmediateInput::arrived(GdkXEvent*, GdkEvent*, gpointer self) {
  gdk_frame_clock_request_phase(static_cast<ImmediateInput*>(self)->clock_,
                                GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
  return GDK_FILTER_CONTINUE;
}

}  // namespace widgets
