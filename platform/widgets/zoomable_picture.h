// A picture at its natural size, scaled down with its shape kept when it does not fit, that
// the user can zoom (wheel, pinch, keys) up to ten times and pan (drag, touchpad, arrow keys).
//
// The picture is a cairo surface whose device scale is the number of its pixels per logical
// pixel, so a picture made at the screen's scale shows pixel for pixel.
#pragma once

#include <cairomm/surface.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturezoom.h>

#include <optional>
#include <utility>

namespace widgets {

class ZoomablePicture : public Gtk::DrawingArea {
 public:
  static constexpr double kMaxZoom = 10.0;

  ZoomablePicture();

  void setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture);
  const Cairo::RefPtr<Cairo::ImageSurface>& picture() const { return picture_; }

  double zoom() const { return zoom_; }
  // Zooms to `zoom` (kept between 1 and kMaxZoom), keeping the point (x, y) of the view where
  // it is.
  void setZoom(double zoom, double x, double y);
  void zoomBy(double factor);  // around the middle of the view

  // Logical pixels of the view per logical pixel of the picture, unzoomed: at most 1.
  double fit() const;
  // Where the picture lies in the view now, zoom and pan included: x, y, width, height.
  struct Area {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
  };
  Area shownArea() const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  // The picture's size in logical pixels.
  double pictureWidth() const;
  double pictureHeight() const;
  // The unzoomed picture: fitted and centred.
  Area baseArea() const;
  void panBy(double dx, double dy);
  void clampPan();

  Cairo::RefPtr<Cairo::ImageSurface> picture_;
  double zoom_ = 1.0;
  double panX_ = 0;  // of the zoomed picture from its unzoomed place
  double panY_ = 0;
  std::optional<std::pair<double, double>> dragFrom_;
  Glib::RefPtr<Gtk::GestureZoom> pinch_;
  double pinchStartZoom_ = 1.0;
};

}  // namespace widgets
