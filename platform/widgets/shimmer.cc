/*
 * Draws a grid of rounded grey cards with a light band passing over them. While the widget is
 * mapped, a tick callback turns the frame time into a phase from 0 up to 1 and queues a draw, and
 * on_draw places the band by that phase. Unmapping removes the callback, which holds a bare
 * pointer to the widget.
 */
#include "shimmer.h"

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

constexpr double kGap = 8;
constexpr double kRadius = 12;

void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                      double h) {
  // The radius never exceeds half a side, so the arcs do not overlap: a card 10 high gets corners
  // of 5.
  const double r = std::min({kRadius, w / 2, h / 2});
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace

// At least one column is kept, as the layout divides by the number of columns.
Shimmer::Shimmer(int cards, int columns, double cardRatio)
    : cards_(cards), columns_(std::max(1, columns)), ratio_(cardRatio) {
  set_name("shimmer");
  set_hexpand(true);
  set_vexpand(true);
  if (auto accessible = get_accessible()) {
    accessible->set_role(Atk::ROLE_ANIMATION);
    accessible->set_name("Loading");
  }
}

void Shimmer::setColumns(int columns) {
  columns = std::max(1, columns);
  if (columns == columns_) return;
  columns_ = columns;
  queue_draw();
}

// The sheen moves with the frame clock, and only while the cards are on screen.
void Shimmer::on_map() {
  Gtk::DrawingArea::on_map();
  // Zero means no frame seen yet; the first tick stores its time, so each mapping starts the sweep
  // afresh.
  start_ = 0;
  tick_ = gtk_widget_add_tick_callback(
      GTK_WIDGET(gobj()),
      [](GtkWidget*, GdkFrameClock* clock, gpointer data) -> gboolean {
        auto* self = static_cast<Shimmer*>(data);
        const gint64 now = gdk_frame_clock_get_frame_time(clock);
        if (self->start_ == 0) self->start_ = now;
        const double seconds = double(now - self->start_) / G_USEC_PER_SEC;
        // After 2 seconds of a 1.5 second period, 0.5 remain and the phase is a third.
        self->phase_ = std::fmod(seconds, kPeriodSeconds) / kPeriodSeconds;
        self->queue_draw();
        return G_SOURCE_CONTINUE;
      },
      this, nullptr);
}

void Shimmer::on_unmap() {
  if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
  tick_ = 0;
  Gtk::DrawingArea::on_unmap();
}

bool Shimmer::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  // A width of 400 with 4 columns has 5 gaps, which leaves (400 - 40) / 4 = 90 for each card.
  const double cardWidth = (width - kGap * (columns_ + 1)) / columns_;
  if (cardWidth <= 0) return true;
  const double cardHeight = cardWidth / ratio_;
  // The cards gather in one path and are filled together, so a single band crosses them all.
  for (int i = 0; i < cards_; ++i) {
    roundedRectangle(cr, kGap + (i % columns_) * (cardWidth + kGap),
                     kGap + (i / columns_) * (cardHeight + kGap), cardWidth, cardHeight);
  }
  // Base grey with a lighter band whose middle travels from the left edge to the right.
  const double band = width * 0.35;
  // At width 400 the band reaches 140 to each side and its middle runs from -140 to 540. It is out
  // of sight at both ends, so the jump back to the start does not show.
  const double middle = -band + phase_ * (width + 2 * band);
  auto sheen = Cairo::LinearGradient::create(middle - band, 0, middle + band, 0);
  sheen->add_color_stop_rgb(0.0, 0xE0 / 255.0, 0xE0 / 255.0, 0xE0 / 255.0);
  sheen->add_color_stop_rgb(0.5, 0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0);
  sheen->add_color_stop_rgb(1.0, 0xE0 / 255.0, 0xE0 / 255.0, 0xE0 / 255.0);
  sheen->set_extend(Cairo::EXTEND_PAD);
  cr->set_source(sheen);
  cr->fill();
  return true;
}

}  // namespace widgets
