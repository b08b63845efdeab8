// Puts a part of a widget on screen at once, outside the frame clock, on X11.
//
// A frame waits for the frame clock (up to a refresh interval after the last
// one) and, while it waits, GDK holds input back; a change that must follow the
// pointer, such as a stroke being drawn, is shown this way instead. A Wayland
// surface shows only what a frame commits, so there the part is drawn at the
// next frame, as any other.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/widget.h>

#include <functional>

// Xlib's, kept opaque here.
struct _XDisplay;
struct _XGC;

namespace x11 {

// Paints the widget's pixels within the clip of `cr` (the widget's coordinates), each of
// them opaque.
using OpaquePainter = std::function<void(const Cairo::RefPtr<Cairo::Context>& cr)>;

// Puts parts of one widget on screen; it keeps what one part can lend the next.
class ShowNow {
 public:
  // `widget` must be realized on an X11 display, and stay so while this lives.
  explicit ShowNow(Gtk::Widget& widget);
  ~ShowNow();
  ShowNow(const ShowNow&) = delete;
  ShowNow& operator=(const ShowNow&) = delete;

  // Draws `area` (the widget's coordinates) of the widget's window now; false
  // when it cannot (the widget is not on screen), and the caller should queue a
  // draw instead.
  //
  // With `paint`, a widget with a window of its own is painted alone and
  // its pixels put straight on its window where GDK finds that window visible:
  // windows above it (overlays, popovers) keep what they show. Otherwise the
  // toplevel is drawn within the part as a frame would draw it, with whatever lies
  // above the widget.
  bool show(const Gdk::Rectangle& area, const OpaquePainter& paint = {});

 private:
  bool putOnWindow(const GdkRectangle& part, const OpaquePainter& paint);

  Gtk::Widget& widget_;
  Cairo::RefPtr<Cairo::ImageSurface> scratch_;  // where small parts are painted
  _XDisplay* display_ = nullptr;
  _XGC* gc_ = nullptr;  // for drawables of `gcDepth_` on `display_`
  int gcDepth_ = 0;
};

}  // namespace x11
