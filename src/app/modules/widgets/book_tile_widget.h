#pragma once

#include "app/data/models/coloring_model.h"
#include "images/network_picture.h"
#include "images/picture_canvas.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/stack.h>

#include <string>

namespace crayonia {

// A book's tile: its cover (or the built-in picture when it has none), a divider and its name.
// A tap opens `route` for the book.
class BookTileWidget : public Gtk::Button {
 public:
  explicit BookTileWidget(std::string route);

  void setBook(const ColoringImage& book);
  const ColoringImage& book() const { return book_; }
  bool showsDefaultCover() const { return covers_.get_visible_child_name() == "default"; }

 private:
  std::string route_;
  ColoringImage book_;
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Stack covers_;
  images::NetworkPicture cover_{images::Layout::Contain};
  images::PictureCanvas defaultCover_{images::Layout::Contain};
  Gtk::Separator divider_;
  Gtk::Label name_;
};

}  // namespace crayonia
