#pragma once

#include "widgets/colour_picker.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>

namespace crayonia {

// The paint screen's colour dialog: a title, the colour picker and a "Close" button.
class ColourDialog : public Gtk::Box {
 public:
  explicit ColourDialog(const Gdk::RGBA& colour);

  widgets::ColourPicker& picker() { return picker_; }
  Gtk::Button& closeButton() { return close_; }

  // Every colour picked, at once.
  std::function<void(const Gdk::RGBA&)> onColour;
  // "Close" pressed.
  std::function<void()> onClose;

 private:
  Gtk::Label title_;
  Gtk::ScrolledWindow scroller_;  // the picker, in a window too low to show it whole
  widgets::ColourPicker picker_;
  Gtk::Button close_;
};

}  // namespace crayonia
