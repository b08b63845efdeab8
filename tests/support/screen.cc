#include "screen.h"

#include "main_loop.h"

#include <gdkmm/pixbuf.h>
#include <gtk/gtk.h>
#include <gtkmm/container.h>

#include <cmath>
#include <stdexcept>

// Last: Xlib's macros must not meet the toolkit's C++ headers.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace testing_support {
namespace {

// The X display a nested compositor draws its output on: the one in DISPLAY. One connection
// serves the whole test program.
Display* compositorDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no X display to read the compositor's output from");
  return display;
}

// The compositor's output window: the largest window mapped at the top of its X display.
Window outputWindow(Display* x, int& left, int& top) {
  Window root = DefaultRootWindow(x);
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(x, root, &root, &parent, &children, &count);
  Window output = 0;
  long largest = 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
    if (long(a.width) * a.height > largest) {
      largest = long(a.width) * a.height;
      output = children[i];
      left = a.x;
      top = a.y;
    }
  }
  if (children) XFree(children);
  if (!output) throw std::runtime_error("the X display shows no compositor output");
  return output;
}

// Where (x, y) of `widget` lies on the X display that shows it, in its device pixels.
struct OnDisplay {
  Display* x;
  int px;
  int py;
};

OnDisplay locate(Gtk::Widget& widget, double x, double y) {
  const int scale = widget.get_scale_factor();
  if (!onWayland(widget)) {
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(widget.get_window()->gobj(), &originX, &originY);
    if (!widget.get_has_window()) {
      Gtk::Allocation a = widget.get_allocation();
      originX += a.get_x();
      originY += a.get_y();
    }
    return {GDK_DISPLAY_XDISPLAY(widget.get_display()->gobj()), int((originX + x) * scale),
            int((originY + y) * scale)};
  }
  Display* display = compositorDisplay();
  int left = 0;
  int top = 0;
  outputWindow(display, left, top);
  int wx = 0;
  int wy = 0;
  widget.translate_coordinates(*widget.get_toplevel(), int(x), int(y), wx, wy);
  return {display, left + int((wx + (x - int(x))) * scale), top + int((wy + (y - int(y))) * scale)};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "rgb(" << p.r << "," << p.g << "," << p.b << ")";
}

bool onWayland(Gtk::Widget& widget) {
  return !GDK_IS_X11_DISPLAY(widget.get_display()->gobj());
}

Pixel screenPixel(Gtk::Widget& widget, int x, int y) {
  if (!onWayland(widget)) {
    Gtk::Widget& top = *widget.get_toplevel();
    int wx = 0;
    int wy = 0;
    widget.translate_coordinates(top, x, y, wx, wy);
    auto shot = Gdk::Pixbuf::create(top.get_window(), wx, wy, 1, 1);
    const guint8* p = shot->get_pixels();
    return {p[0], p[1], p[2]};
  }
  const OnDisplay at = locate(widget, x, y);
  XImage* image = XGetImage(at.x, DefaultRootWindow(at.x), at.px, at.py, 1, 1, AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the compositor's output");
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

bool showsNow(Gtk::Widget& widget, int x, int y, Pixel expected,
              std::chrono::milliseconds deadline) {
  if (!onWayland(widget)) return screenPixel(widget, x, y) == expected;
  return runUntil([&] { return screenPixel(widget, x, y) == expected; }, deadline);
}

ScreenPointer::ScreenPointer(Gtk::Widget& widget) : widget_(widget) {}

void ScreenPointer::moveTo(double x, double y) {
  const OnDisplay at = locate(widget_, x, y);
  XTestFakeMotionEvent(at.x, -1, at.px, at.py, CurrentTime);
  XFlush(at.x);
}

bool ScreenPointer::reaches(double x, double y) {
  int wx = 0;
  int wy = 0;
  Gtk::Widget& top = *widget_.get_toplevel();
  widget_.translate_coordinates(top, int(x), int(y), wx, wy);
  GdkWindow* window = top.get_window()->gobj();
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  auto lastTry = std::chrono::steady_clock::now();
  return runUntil([&] {
    double px = -1;
    double py = -1;
    gdk_window_get_device_position_double(window, pointer, &px, &py, nullptr);
    if (std::abs(px - wx) < 1 && std::abs(py - wy) < 1) return true;
    // A nested mutter now and then lets an absolute test motion move its cursor and nothing
    // else, until the pointer moves again; it is moved again, by a pixel and back.
    if (std::chrono::steady_clock::now() - lastTry > std::chrono::milliseconds(250)) {
      const OnDisplay at = locate(widget_, x, y);
      XTestFakeRelativeMotionEvent(at.x, 1, 1, CurrentTime);
      XTestFakeMotionEvent(at.x, -1, at.px, at.py, CurrentTime);
      XFlush(at.x);
      lastTry = std::chrono::steady_clock::now();
    }
    return false;
  });
}

void ScreenPointer::press(unsigned button) {
  const OnDisplay at = locate(widget_, 0, 0);
  XTestFakeButtonEvent(at.x, button, True, CurrentTime);
  XFlush(at.x);
}

void ScreenPointer::release(unsigned button) {
  const OnDisplay at = locate(widget_, 0, 0);
  XTestFakeButtonEvent(at.x, button, False, CurrentTime);
  XFlush(at.x);
}

}  // namespace testing_support
