// Finding and operating real widgets in tests.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

namespace testing_support {

// The first widget named `name` in `root`'s tree (root included), or nullptr.
Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name);
// Every widget of type T in `root`'s tree, in depth-first order.
template <typename T>
std::vector<T*> findAll(Gtk::Widget& root);
std::vector<Gtk::Widget*> descendants(Gtk::Widget& root);

// A press and release of `button` (the primary one unless told) at (x, y) in `widget`'s
// coordinates, delivered through GTK's event handling as a real click would be.
void click(Gtk::Widget& widget, double x, double y, unsigned button = 1);
// The two halves of a click, for a button held down meanwhile. The release goes where the press
// went, as it does while the button is held.
void pressButton(Gtk::Widget& widget, double x, double y, unsigned button = 1);
void releaseButton(Gtk::Widget& widget, double x, double y, unsigned button = 1);

// A press of the primary button at the first point, motion through the others with the
// button held, and a release at the last, in `widget`'s coordinates.
void drag(Gtk::Widget& widget, const std::vector<std::pair<double, double>>& points);

// A smooth scroll with the given deltas over the middle of `widget`; `stop` sends the event
// that ends a touchpad gesture. `source` is the kind of device it comes from.
void scroll(Gtk::Widget& widget, double dx, double dy, bool stop = false,
            GdkInputSource source = GDK_SOURCE_MOUSE);

// A finger put down at the first point, moved through the others and lifted at the last, in
// `widget`'s coordinates.
void touchDrag(Gtk::Widget& widget, const std::vector<std::pair<double, double>>& points);

// A key press and release delivered to the toplevel of `widget`.
void pressKey(Gtk::Widget& widget, unsigned keyval, unsigned modifiers = 0);

// Tells `window` that it has the keyboard, as the window manager would when it is activated:
// buttons pass the focus on, and focus is drawn, only in such a window. The window is told
// rather than the display asked, as other tests share the display.
void giveKeyboardFocus(Gtk::Window& window);

// Waits until the window of `widget` has been laid out and drawn again.
void waitForFrame(Gtk::Widget& widget);

// Whether `a` and `b`, in the same window, lie over each other once it has been laid out.
bool overlap(Gtk::Widget& a, Gtk::Widget& b);

// Shows `window` and waits until it has been drawn once.
void showAndWait(Gtk::Window& window);

template <typename T>
std::vector<T*> findAll(Gtk::Widget& root) {
  std::vector<T*> found;
  for (Gtk::Widget* widget : descendants(root)) {
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  }
  return found;
}

}  // namespace testing_support
