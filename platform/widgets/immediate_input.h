// While it lives, input from the display reaches the widgets as soon as it
// arrives.
//
// GDK holds the latest pointer motion back until its frame clock flushes the
// event queue, and asks for that flush only for windows that compress motion. A
// drawing surface that keeps every pointer position (compression off) would see
// each motion only when the next event came, or at the next frame. This asks
// the frame clock for the flush whenever something arrives; with no frame drawn
// meanwhile, the flush and the resumption of events that follows it run at
// once.
#pragma once

#include <gdk/gdk.h>
#include <gtkmm/widget.h>

namespace widgets {

class ImmediateInput {
 public:
  // `widget` must be realized; the flushes go to its frame clock.
  explicit ImmediateInput(Gtk::Widget& widget);
  ~ImmediateInput();
  ImmediateInput(const ImmediateInput&) = delete;
  ImmediateInput& operator=(const ImmediateInput&) = delete;

 private:
  static GdkFilterReturn arrived(GdkXEvent* native, GdkEvent* event, gpointer self);

  GdkFrameClock* clock_ = nullptr;
};

}  // namespace widgets
