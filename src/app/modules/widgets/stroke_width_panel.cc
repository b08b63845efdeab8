/*
 * Lays out a label and a slider in a row and keeps user input on fixed divisions. A move by the
 * user passes through the change-value handler, which snaps it, sets the slider and reports
 * through onChange. setWidth() bypasses that path, so it neither snaps nor reports.
 */
#include "stroke_width_panel.h"

#include "state/translated.h"

#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>

namespace crayonia {
namespace {

// (40 - 2) / 19 gives a step of 2.0.
constexpr double kStep =
    (StrokeWidthPanel::kMax - StrokeWidthPanel::kMin) / (StrokeWidthPanel::kDivisions);

}  // namespace

double StrokeWidthPanel::snap(double value) {
  // Counts whole steps from kMin: 7.3 is 2.65 steps above 2, which rounds to 3 and gives 8. The
  // clamp holds input from outside the range at its ends, so 50 gives 40.
  return std::clamp(kMin + std::round((value - kMin) / kStep) * kStep, kMin, kMax);
}

StrokeWidthPanel::StrokeWidthPanel() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("stroke-width-panel");
  get_style_context()->add_class("stroke-panel");
  slider_.set_name("stroke-width-slider");
  state::translateName(slider_, "strokeWidth", false);
  slider_.set_range(kMin, kMax);
  slider_.set_increments(kStep, kStep);
  slider_.set_digits(1);
  slider_.set_draw_value(false);
  slider_.set_hexpand(true);
  slider_.set_value_pos(Gtk::POS_TOP);
  label_.set_xalign(0);
  label_.set_margin_start(16);
  label_.set_mnemonic_widget(slider_);

  // The slider's value reads only while it is being dragged.
  slider_.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        slider_.set_draw_value(true);
        return false;
      },
      false);
  slider_.signal_button_release_event().connect(
      [this](GdkEventButton*) {
        slider_.set_draw_value(false);
        return false;
      },
      false);
  slider_.signal_change_value().connect(
      [this](Gtk::ScrollType, double value) {
        const double snapped = snap(value);
        // A drag that stays within one division changes nothing and reports nothing.
        if (snapped != slider_.get_value()) {
          slider_.set_value(snapped);
          if (onChange) onChange(snapped);
        }
        // True stops GTK's own handler, which would set the unsnapped value.
        return true;
      },
      false);

  row_.set_column_homogeneous(true);
  row_.attach(label_, 0, 0, 1, 1);
  row_.attach(slider_, 1, 0, 3, 1);
  row_.set_margin_end(16);
  row_.set_margin_top(4);
  row_.set_margin_bottom(4);
  pack_start(divider_, Gtk::PACK_SHRINK);
  pack_start(row_, Gtk::PACK_SHRINK);
  show_all();
}

void StrokeWidthPanel::setWidth(double width) {
  slider_.set_value(width);
}

// As wide as the body allows, up to 600 logical pixels.
void StrokeWidthPanel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  natural = std::max(minimum, 600);
}

}  // namespace crayonia
