#pragma once

#include "app/data/models/coloring_model.h"
#include "images/network_picture.h"

#include <gtkmm/button.h>

namespace crayonia {

// The picture tile: a card with the picture's preview that opens the picture to colour.
class ImageItemWidget : public Gtk::Button {
 public:
  ImageItemWidget();
  explicit ImageItemWidget(const ColoringImage& coloringImage);

  // Shows another record (tiles are reused as a grid scrolls).
  void setColoringImage(const ColoringImage& coloringImage);
  const ColoringImage& coloringImage() const { return coloringImage_; }
  const images::NetworkPicture& picture() const { return picture_; }

  // A picture without line art shows the "not found" notice; any other opens the paint
  // screen in place of the current screen.
  static void openPicture(const ColoringImage& coloringImage);

 private:
  ColoringImage coloringImage_;
  images::NetworkPicture picture_{images::Layout::Contain};
};

}  // namespace crayonia
