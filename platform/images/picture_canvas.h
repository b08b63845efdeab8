// Draws one decoded picture into its allocation in a given layout. The picture is made for a
// device scale, so on a HiDPI screen its pixels meet the screen's one to one.
#pragma once

#include "images/picture_placement.h"

#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

namespace images {

class PictureCanvas : public Gtk::DrawingArea {
 public:
  explicit PictureCanvas(Layout layout) : layout_(layout) {}

  // `scale` is the device scale `picture` was made for: its logical size is its pixel size
  // divided by it. The surface is drawn, never drawn on, so it may be shared.
  void setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture, int scale);
  void setPicture(const Glib::RefPtr<Gdk::Pixbuf>& picture, int scale);
  void clear();

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  // In the natural layout the canvas asks for the picture's size; otherwise for nothing, as
  // its owner decides its size.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;

 private:
  double logicalWidth() const;
  double logicalHeight() const;

  const Layout layout_;
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
  int scale_ = 1;
};

}  // namespace images
