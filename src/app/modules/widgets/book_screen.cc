/*
 * Builds the screen of one book around a paged grid, with the title taken from the arguments of
 * the current route. The grid gets the controller twice, as the catalogue it shows and as the feed
 * that loads further pages.
 */
#include "book_screen.h"

#include "state/app_root.h"
#include "state/translated.h"
#include "state/window_header.h"

namespace crayonia {

// The controller is copied into the grid, not moved, because the next argument still reads it.
BookScreen::BookScreen(std::shared_ptr<PagedFeedController> controller,
                       CatalogueGridView::Tiles tiles, std::string bookRoute)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      grid_(controller, controller.get(),
            {.tiles = tiles,
             .bookRoute = std::move(bookRoute),
             .columns = 4,
             .margin = 0,
             .footerGap = 0,
             .eager = false}) {
  state::translateControl(
      titleBar_.addBackButton([] { state::AppRoot::current().navigator().pop(); }), "back",
      "Escape");
  // The title is the book's name, read once when the screen is built.
  const auto& arguments = state::AppRoot::current().navigator().arguments();
  // The object check comes first since value() throws on other JSON types. A missing title yields
  // null, which is no string, so the title stays unset.
  if (arguments.is_object() && arguments.value("book_title", nlohmann::json()).is_string()) {
    titleBar_.title().set_text(arguments["book_title"].get<std::string>());
  }
  pack_start(titleBar_, Gtk::PACK_SHRINK);
  state::WindowHeader::setScreenBar(*this, titleBar_);
  pack_start(grid_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace crayonia
