/*
 * Builds a book tile as a button around a card, whose stack holds a downloaded cover and a
 * built-in one. setBook() fills the tile and picks the cover page, and can be called again to show
 * another book. A click opens the tile's route with the id and name of the book held at that
 * moment.
 */
#include "book_tile_widget.h"

#include "app/helper/asset_helper.h"
#include "state/app_root.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {
namespace {

// The built-in cover, decoded once at a size that is sharp in any tile.
Glib::RefPtr<Gdk::Pixbuf> defaultCover() {
  // Shared by all tiles. A null result is kept as well, so a failed load is not tried again.
  static const Glib::RefPtr<Gdk::Pixbuf> picture =
      AssetHelper::picture("assets/images/default_image.png", 512);
  return picture;
}

}  // namespace

BookTileWidget::BookTileWidget(std::string route) : route_(std::move(route)) {
  get_style_context()->add_class("book-tile");
  set_relief(Gtk::RELIEF_NONE);
  covers_.add(cover_, "network");
  covers_.add(defaultCover_, "default");
  covers_.set_vexpand(true);
  covers_.set_margin_start(6);
  covers_.set_margin_end(6);
  covers_.set_margin_top(6);
  covers_.set_margin_bottom(6);
  // Without a picture the "default" page still exists, so setBook() can switch to it.
  if (auto picture = defaultCover()) defaultCover_.setPicture(picture, 1);
  defaultCover_.set_name("default-cover");
  name_.set_ellipsize(Pango::ELLIPSIZE_END);
  name_.set_lines(1);
  name_.set_xalign(0.5);
  name_.set_margin_start(8);
  name_.set_margin_end(8);
  name_.set_margin_top(8);
  name_.set_margin_bottom(10);
  name_.get_style_context()->add_class("book-name");
  card_.pack_start(covers_, Gtk::PACK_EXPAND_WIDGET);
  card_.pack_start(divider_, Gtk::PACK_SHRINK);
  card_.pack_start(name_, Gtk::PACK_SHRINK);
  add(card_);
  card_.show_all();
  signal_clicked().connect([this] {
    state::AppRoot::current().navigator().toNamed(
        route_, {{"book_id", book_.id}, {"book_title", book_.name}});
  });
}

// Replaces all that depended on the previous book. A book with id 7 names the widget "book-7"; one
// without an image address shows the built-in cover, and the network page keeps its old address
// unseen.
void BookTileWidget::setBook(const ColoringImage& book) {
  book_ = book;
  set_name("book-" + std::to_string(book.id));
  name_.set_text(book.name);
  set_tooltip_text(book.name);
  if (auto accessible = get_accessible()) accessible->set_name(book.name);
  if (book.imageUrl.empty()) {
    covers_.set_visible_child("default");
  } else {
    cover_.setAddress(book.imageUrl);
    cover_.setDescription(book.name);
    covers_.set_visible_child("network");
  }
}

}  // namespace crayonia
