// Shows the snack bar that is current in a queue, floating at the bottom of its area.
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

  const Gtk::Label& messageLabel() const { return message_; }
  // Shown only for a bar with an action.
  Gtk::Button& actionButton() { return action_; }

 private:
  void update();

  SnackBarQueue& queue_;
  Gtk::Box surface_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Image icon_;
  Gtk::Label message_;
  Gtk::Button action_;
};

}  // namespace state
