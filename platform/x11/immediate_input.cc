/*
 * Watches the raw X event stream while a device is followed, picks out that device's motions and
 * passes them on in the widget's coordinates. The constructor finds the window and the extension's
 * opcode; without an opcode, follow() only stops what went before. The callback's answer decides
 * whether GDK still handles the event.
 */
#include "immediate_input.h"

#include "native_window.h"

#include <gtk/gtk.h>

// Last: Xlib's macros must not meet the toolkit's C++ headers.
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

namespace x11 {

ImmediateInput::ImmediateInput(Gtk::Widget& widget, Moved moved)
    : window_(gtk_widget_get_window(widget.gobj())), moved_(std::move(moved)) {
  if (!window_) return;
  g_object_ref(window_);
  GdkDisplay* display = gdk_window_get_display(window_);
  if (!GDK_IS_X11_DISPLAY(display)) return;
  int firstEvent = 0;
  int firstError = 0;
  if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(display), "XInputExtension", &extension_, &firstEvent,
                       &firstError)) {
    extension_ = -1;
  }
}

ImmediateInput::~ImmediateInput() {
  stop();
  if (window_) g_object_unref(window_);
}

void ImmediateInput::follow(GdkDevice* device) {
  // Ends any earlier following, so that one filter at most is installed.
  stop();
  if (extension_ < 0 || !device || !GDK_IS_X11_DEVICE_XI2(device)) return;
  device_ = gdk_x11_device_get_id(device);
  // A null window makes the filter see events of every window. It holds a bare `this`, so the
  // destructor has to stop it.
  gdk_window_add_filter(nullptr, &ImmediateInput::arrived, this);
}

void ImmediateInput::stop() {
  if (device_ < 0) return;
  gdk_window_remove_filter(nullptr, &ImmediateInput::arrived, this);
  device_ = -1;
}

GdkFilterReturn ImmediateInput::arrived(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* self = static_cast<ImmediateInput*>(data);
  const auto* xevent = static_cast<const XEvent*>(native);
  if (xevent->type != GenericEvent || xevent->xcookie.extension != self->extension_ ||
      xevent->xcookie.evtype != XI_Motion || !xevent->xcookie.data) {
    return GDK_FILTER_CONTINUE;
  }
  const auto* motion = static_cast<const XIDeviceEvent*>(xevent->xcookie.data);
  // Motions a touch screen makes up for a pointer are the toolkit's to drop.
  if (motion->deviceid != self->device_ || (motion->flags & XIPointerEmulated)) {
    return GDK_FILTER_CONTINUE;
  }
  // The motion is reported on the native window that holds the widget's.
  int dx = 0;
  int dy = 0;
  GdkWindow* window = nativeHolder(self->window_, dx, dy);
  if (!window || gdk_x11_window_get_xid(window) != motion->event) return GDK_FILTER_CONTINUE;
  const int scale = gdk_window_get_scale_factor(window);
  // X reports device pixels: at scale 2, event_x = 300 with the widget 20 in gives 300 / 2 - 20 =
  // 130.
  return self->moved_(motion->event_x / scale - dx, motion->event_y / scale - dy)
             ? GDK_FILTER_REMOVE
             : GDK_FILTER_CONTINUE;
}

}  // namespace x11
