#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>

namespace crayonia {

// Asks whether to save a drawing before leaving it: "Cancel", "Discard" and "Save". Return
// chooses "Save", which has the keyboard focus when the prompt opens.
class LeavePrompt : public Gtk::Box {
 public:
  LeavePrompt();

  Gtk::Button& cancelButton() { return cancel_; }
  Gtk::Button& discardButton() { return discard_; }
  Gtk::Button& saveButton() { return save_; }

  std::function<void()> onCancel;
  std::function<void()> onDiscard;
  std::function<void()> onSave;

 private:
  Gtk::Label title_;
  Gtk::Label description_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button cancel_;
  Gtk::Button discard_;
  Gtk::Button save_;
};

}  // namespace crayonia
