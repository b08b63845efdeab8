// Shows the snack bar that is current in a queue, floating at the bottom of its area, above
// whatever a screen keeps clear of it.
#pragma once

#include "state/snack_bar_queue.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>

namespace state {

class SnackBarView : public Gtk::Revealer {
 public:
  explicit SnackBarView(SnackBarQueue& queue);

  // While `widget` is shown, snack bars float above it: the controls there stay in reach.
  static void keepClear(Gtk::Widget& widget);

  const Gtk::Label& messageLabel() const { return message_; }
  // Shown only for a bar with an action.
  Gtk::Button& actionButton() { return action_; }

 private:
  void update();
  // How high the widgets kept clear reach from the bottom of the area the bar floats in.
  int clearance();

  SnackBarQueue& queue_;
  Gtk::Box surface_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Image icon_;
  Gtk::Label message_;
  Gtk::Button action_;
};

}  // namespace state
