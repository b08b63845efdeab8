#pragma once

#include "app/data/models/coloring_model.h"
#include "images/network_picture.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <memory>

namespace crayonia {

// The picture tile: a card with the picture's preview that opens the picture to colour. A
// picture that has a draft carries a small "in progress" mark, and its name says so.
class ImageItemWidget : public Gtk::Button {
 public:
  ImageItemWidget();
  explicit ImageItemWidget(const ColoringImage& coloringImage);

  // Shows another record (tiles are reused as a grid scrolls).
  void setColoringImage(const ColoringImage& coloringImage);
  const ColoringImage& coloringImage() const { return coloringImage_; }
  const images::NetworkPicture& picture() const { return picture_; }
  // The mark is shown: the picture has a draft.
  bool marked() const { return mark_ && mark_->get_visible(); }

  // A picture without line art shows the "not found" notice; any other opens the paint
  // screen in place of the current screen, with its draft when it has one.
  static void openPicture(const ColoringImage& coloringImage);

 private:
  // The mark and the name follow whether the picture has a draft, and the locale.
  void showDraft();

  ColoringImage coloringImage_;
  Gtk::Overlay card_;
  images::NetworkPicture picture_{images::Layout::Contain};
  std::unique_ptr<Gtk::Label> mark_;  // made when first needed
};

}  // namespace crayonia
