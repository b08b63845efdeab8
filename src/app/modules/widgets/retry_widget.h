#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>

namespace crayonia {

// What a catalogue list shows when it could not be reached: a line that says so and a button
// beneath it that loads the list again, centred in the space the list would fill. Its texts
// follow the current locale.
class RetryWidget : public Gtk::Box {
 public:
  explicit RetryWidget(std::function<void()> onRetry);

  Gtk::Button& button() { return button_; }

 private:
  Gtk::Label line_;
  Gtk::Button button_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image icon_;
  Gtk::Label label_;
};

}  // namespace crayonia
