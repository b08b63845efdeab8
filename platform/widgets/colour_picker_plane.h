// The colour picker's picking area: a square of every red (left to right) and green (bottom
// to top) at one blue, with a marker on the current colour. A click, a drag or the arrow keys
// pick; Shift with an arrow takes bigger steps.
#pragma once

#include "colour_picker_spaces.h"

#include <cairomm/surface.h>
#include <gtkmm/drawingarea.h>

#include <string>

namespace widgets {

class ColourPlane : public Gtk::DrawingArea {
 public:
  ColourPlane();

  // Moves the marker and repaints at another blue, without reporting.
  void setColour(const Rgb& colour);
  const Rgb& colour() const { return colour_; }

  // What a screen reader calls the plane, and the words for its two channels, with which it
  // describes the point: "Red 128, green 64".
  void setNames(const std::string& name, const std::string& red, const std::string& green);

  // Red and green as the user picks them, each from 0 to 1.
  sigc::signal<void(double, double)>& signalPicked() { return picked_; }

  static constexpr int kSize = 300;
  // Arrow keys move by one step of an 8-bit channel, with Shift by this many.
  static constexpr int kBigStep = 16;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_focus_in_event(GdkEventFocus* event) override;
  bool on_focus_out_event(GdkEventFocus* event) override;

 private:
  void pickAt(double x, double y);
  void pick(double red, double green);
  void describe();
  const Cairo::RefPtr<Cairo::ImageSurface>& square(int width, int height, int scale);
  void drawMarker(const Cairo::RefPtr<Cairo::Context>& cr, bool focused) const;
  void drawFocus(const Cairo::RefPtr<Cairo::Context>& cr) const;

  Rgb colour_;
  bool dragging_ = false;
  std::string redWord_;
  std::string greenWord_;
  // The square at the blue it was painted for, in device pixels; a pick of red and green
  // moves only the marker over it.
  Cairo::RefPtr<Cairo::ImageSurface> square_;
  double squareBlue_ = -1;
  int squareScale_ = 0;
  sigc::signal<void(double, double)> picked_;
};

}  // namespace widgets
