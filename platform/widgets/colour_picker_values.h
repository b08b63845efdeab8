// The colour picker's numbers: a switch between RGB, HSV and HSL and three short fields that
// show the colour's values in that model. A field takes digits only; Enter, leaving the field,
// or Up and Down (with Shift, by ten) apply it.
#pragma once

#include "colour_picker_spaces.h"

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>

#include <array>
#include <string>

namespace widgets {

class ColourValues : public Gtk::Box {
 public:
  ColourValues();
  ~ColourValues() override;

  // Shows `rgb` without reporting.
  void setColour(const Rgb& rgb);

  // The switch's labels, and for each model what a screen reader calls its three values.
  // A field's short caption is its letter of the model's label: "R" of "RGB".
  void setNames(const std::array<std::string, 3>& models,
                const std::array<std::array<std::string, 3>, 3>& values);

  // A colour the user typed or stepped to.
  sigc::signal<void(const Rgb&)>& signalEdited() { return edited_; }

 private:
  void showModel(ColourModel model);
  void showLabels();
  void showValues();
  void apply(std::size_t index, double value);
  void applyText(std::size_t index);
  bool stepField(std::size_t index, GdkEventKey* event);
  void keepDigits(std::size_t index, const Glib::ustring& text, int* position);

  Glib::RefPtr<Gtk::CssProvider> style_ = Gtk::CssProvider::create();
  Gtk::Box switch_{Gtk::ORIENTATION_HORIZONTAL, 0};
  std::array<Gtk::RadioButton, 3> modes_;
  Gtk::Box fields_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::array<Gtk::Box, 3> groups_;
  std::array<Gtk::Label, 3> captions_;
  std::array<Gtk::Entry, 3> entries_;
  std::array<Gtk::Label, 3> units_;
  std::array<std::string, 3> modelNames_;
  std::array<std::array<std::string, 3>, 3> valueNames_;
  ColourModel model_ = ColourModel::Rgb;
  Rgb rgb_;
  std::array<int, 3> shown_{};
  // A grey has no hue; the fields keep the last one shown, so raising the saturation of a
  // grey brings back the hue the user had.
  double hue_ = 0;
  bool updating_ = false;
  sigc::signal<void(const Rgb&)> edited_;
  // Leaving a field applies it, but not when the field leaves because it is being destroyed.
  std::array<sigc::connection, 3> applyOnLeave_;
};

}  // namespace widgets
