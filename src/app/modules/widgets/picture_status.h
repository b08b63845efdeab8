#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>

namespace crayonia {

// What the paint screen shows in place of its drawing while the pictures it needs are on their
// way, or once one could not be had: a spinner, or a line that says so and a control that tries
// again. Its texts follow the current locale.
class PictureStatus : public Gtk::Box {
 public:
  enum class State { Ready, Loading, Failed };

  explicit PictureStatus(std::function<void()> onRetry);

  void show(State state);
  State state() const { return state_; }
  Gtk::Button& retryButton() { return retry_; }

 private:
  State state_ = State::Ready;
  Gtk::Spinner spinner_;
  Gtk::Box failure_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label line_;
  Gtk::Button retry_;
};

}  // namespace crayonia
