// What the user sees of a widget and how the user's mouse reaches it: through the display
// that shows the window. On X11 that is the app's own display. A Wayland client of a compositor
// nested on an X display (tests/support/in-wayland-session) is shown in the compositor's output
// window there, and that display's pointer is the compositor's; the window must be full screen
// (as the app harness makes it on Wayland), so that it lies at the output's top-left corner.
#pragma once

#include <gtkmm/widget.h>

#include <chrono>
#include <ostream>

namespace testing_support {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

// Whether `widget` is on a Wayland display.
bool onWayland(Gtk::Widget& widget);

// The pixel at (x, y) of `widget` (its logical coordinates) as the display shows it.
Pixel screenPixel(Gtk::Widget& widget, int x, int y);

// Whether the display shows `expected` at (x, y) of `widget` for what was drawn last: on X11 at
// once, as the drawing canvas puts its strokes straight on its window; on Wayland once the
// window's next frame is out and the compositor has shown it, which it waits for up to
// `deadline`.
bool showsNow(Gtk::Widget& widget, int x, int y, Pixel expected,
              std::chrono::milliseconds deadline = std::chrono::seconds(5));

// The display's pointer, moved and pressed through its X server (XTest) as a mouse would, over
// a widget.
class ScreenPointer {
 public:
  explicit ScreenPointer(Gtk::Widget& widget);
  // To (x, y) of the widget's logical coordinates.
  void moveTo(double x, double y);
  // Whether the window comes to know that the pointer is at (x, y) of the widget, within a
  // deadline: a compositor passes a press on to the window where it last saw the pointer, and
  // passes on nothing while the window is not shown yet.
  bool reaches(double x, double y);
  void press(unsigned button = 1);
  void release(unsigned button = 1);

 private:
  Gtk::Widget& widget_;
};

}  // namespace testing_support
