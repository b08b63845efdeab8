// Blank cards with a light sheen sweeping across them: a stand-in for a list while it loads.
#pragma once

#include <gtkmm/drawingarea.h>

namespace widgets {

class Shimmer : public Gtk::DrawingArea {
 public:
  static constexpr double kPeriodSeconds = 1.5;

  Shimmer(int cards, int columns, double cardRatio = 0.8);

  int cards() const { return cards_; }
  int columns() const { return columns_; }
  void setColumns(int columns);
  bool animating() const { return tick_ != 0; }
  // Where the sheen's middle is, from 0 (left edge) to 1 (right edge).
  double phase() const { return phase_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;

 private:
  const int cards_;
  int columns_;
  const double ratio_;
  double phase_ = 0;
  guint tick_ = 0;
  gint64 start_ = 0;
};

}  // namespace widgets
