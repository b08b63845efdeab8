// While a button is held, the pointer's motions over a widget are handed to it
// the moment they are read from the display, every one of them.
//
// Through the toolkit each motion would wait in GDK's queue until the next
// event or the frame clock's flush (a drawing surface keeps every position, so
// its motions are not compressed), then pass capture and bubble handlers,
// gestures and the tooltip's lookup of the widget under the pointer: most of the
// cost of a stroke. On X11 the motions of the device that pressed are taken
// from the connection as they are read, in order with every other event, and go
// no further. On Wayland they come through the toolkit as usual.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>

#include <functional>

namespace x11 {

class ImmediateInput {
 public:
  // Takes a motion to (x, y) of the widget's coordinates; false leaves it to the toolkit.
  using Moved = std::function<bool(double x, double y)>;

  // `widget` must be realized on an X11 display and have a window of its own.
  ImmediateInput(Gtk::Widget& widget, Moved moved);
  ~ImmediateInput();
  ImmediateInput(const ImmediateInput&) = delete;
  ImmediateInput& operator=(const ImmediateInput&) = delete;

  // From now until stop(), the motions of `device` (a pointer whose button went down).
  void follow(GdkDevice* device);
  void stop();

 private:
  static GdkFilterReturn arrived(GdkXEvent* native, GdkEvent* event, gpointer self);

  GdkWindow* window_ = nullptr;  // the widget's
  int extension_ = -1;           // the input extension's opcode; none when not on X11
  int device_ = -1;              // followed; none when stopped
  Moved moved_;
};

}  // namespace x11
