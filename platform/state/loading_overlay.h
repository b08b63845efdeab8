// A busy indicator over the whole window.
#pragma once

#include <gtkmm/eventbox.h>
#include <gtkmm/spinner.h>

namespace state {

class LoadingOverlay : public Gtk::EventBox {
 public:
  LoadingOverlay();

  // With `letInputPass` the screens beneath still take clicks and keys.
  void present(bool letInputPass = false);
  void dismiss();
  bool isShowing() const { return get_visible(); }
  bool letsInputPass() const { return letInputPass_; }
  // What a screen reader says of the busy indicator.
  void setAccessibleName(const std::string& name);

  // Emitted when the overlay appears or goes, for the host to route input.
  sigc::signal<void()>& signalChanged() { return changed_; }

 private:
  Gtk::Spinner spinner_;
  bool letInputPass_ = false;
  sigc::signal<void()> changed_;
};

}  // namespace state
