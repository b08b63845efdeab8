// A colour picker: a square of red and green at the current blue, sliders for blue and
// opacity, the colour's values in RGB, HSV or HSL, and a row of preset colours. Every part
// works from the keyboard and has a name a screen reader can say.
#pragma once

#include "widgets/colour_picker_plane.h"
#include "widgets/colour_picker_spaces.h"
#include "widgets/colour_picker_values.h"

#include <gdkmm/rgba.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>

#include <array>
#include <cstdint>
#include <string>

namespace widgets {

// The preset row, left to right: red, yellow, teal, green, blue and brown, each the shade 500
// of the Material Design palette, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 6> kColourPresets{0xF44336, 0xFFEB3B, 0x009688,
                                                             0x4CAF50, 0x2196F3, 0x795548};

// Every word the picker shows or gives a screen reader; English unless the screen has its own.
struct ColourPickerTexts {
  std::string plane = "Red and green";
  std::string opacity = "Opacity";
  std::array<std::string, 3> models{"RGB", "HSV", "HSL"};
  // Each model's three values; RGB's also name the plane's axes and the blue slider.
  std::array<std::array<std::string, 3>, 3> values{{{"Red", "Green", "Blue"},
                                                    {"Hue", "Saturation", "Value"},
                                                    {"Hue", "Saturation", "Lightness"}}};
  std::array<std::string, 6> presets{"Red", "Yellow", "Teal", "Green", "Blue", "Brown"};
};

class ColourPicker : public Gtk::Box {
 public:
  explicit ColourPicker(const Gdk::RGBA& colour);

  const Gdk::RGBA& colour() const { return colour_; }
  // Shows `colour` without reporting it: whoever sets it knows it already.
  void setColour(const Gdk::RGBA& colour);
  void setTexts(const ColourPickerTexts& texts);

  // Each colour the user picks, as it happens: a drag reports every step. A preset keeps the
  // opacity the user chose.
  sigc::signal<void(const Gdk::RGBA&)>& signalColourChanged() { return colourChanged_; }

 private:
  void buildSliders();
  void buildPresets();
  void change(const Rgb& rgb, double alpha);
  void showColour();
  bool drawTrough(const Cairo::RefPtr<Cairo::Context>& cr, const Gtk::Scale& slider,
                  bool opacity) const;
  bool drawSwatch(const Cairo::RefPtr<Cairo::Context>& cr) const;
  bool drawPreset(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t index) const;
  Rgb rgb() const;

  Gdk::RGBA colour_;
  Glib::RefPtr<Gtk::CssProvider> style_ = Gtk::CssProvider::create();
  ColourPlane plane_;
  Gtk::Grid sliders_;
  Gtk::Label blueCaption_;
  Gtk::Scale blue_;
  Gtk::Label blueValue_;
  Gtk::Label opacityCaption_;
  Gtk::Scale opacity_;
  Gtk::Label opacityValue_;
  Gtk::Box valuesRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  ColourValues values_;
  Gtk::DrawingArea swatch_;
  Gtk::Box presets_{Gtk::ORIENTATION_HORIZONTAL, 0};
  std::array<Gtk::Button, kColourPresets.size()> presetButtons_;
  std::array<Gtk::DrawingArea, kColourPresets.size()> presetDots_;
  bool updating_ = false;
  sigc::signal<void(const Gdk::RGBA&)> colourChanged_;
};

}  // namespace widgets
