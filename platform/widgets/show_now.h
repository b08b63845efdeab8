// Puts a part of a widget on screen at once, outside the frame clock: the
// window is drawn within that part as a frame would draw it, with whatever lies
// above the widget.
//
// A frame waits for the frame clock (up to a refresh interval after the last
// one) and, while it waits, GDK holds input back; a change that must follow the
// pointer, such as a stroke being drawn, is shown this way instead.
#pragma once

#include <gtkmm/widget.h>

namespace widgets {

// Draws `area` (the widget's coordinates) of the widget's window now; false
// when it cannot (the widget is not on screen), and the caller should queue a
// draw instead.
bool showNow(Gtk::Widget& widget, const Gdk::Rectangle& area);

}  // namespace widgets
