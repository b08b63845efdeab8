#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>

namespace crayonia {

// What a catalogue list shows when it could not be loaded: a button, centred in the space
// the list would fill, that loads it again. Its texts follow the current locale.
class RetryWidget : public Gtk::Box {
 public:
  explicit RetryWidget(std::function<void()> onRetry);

  Gtk::Button& button() { return button_; }

 private:
  Gtk::Button button_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image icon_;
  Gtk::Label label_;
};

}  // namespace crayonia
