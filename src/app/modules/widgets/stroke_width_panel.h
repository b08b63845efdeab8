#pragma once

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>
#include <gtkmm/separator.h>

#include <functional>

namespace crayonia {

// The stroke-width slider with its label: 2.0 to 40.0 in steps of 2.0, at most 600 logical
// pixels wide.
class StrokeWidthPanel : public Gtk::Box {
 public:
  static constexpr double kMin = 2.0;
  static constexpr double kMax = 40.0;
  static constexpr int kDivisions = 19;

  StrokeWidthPanel();

  // Shows `width` as it is; the slider snaps only once the user moves it.
  void setWidth(double width);
  double width() const { return slider_.get_value(); }
  Gtk::Scale& slider() { return slider_; }
  Gtk::Label& label() { return label_; }

  // Each change the user makes, already snapped to a division.
  std::function<void(double)> onChange;

  // The division nearest to `value`.
  static double snap(double value);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  Gtk::Separator divider_;
  Gtk::Grid row_;
  Gtk::Label label_;
  Gtk::Scale slider_;
};

}  // namespace crayonia
