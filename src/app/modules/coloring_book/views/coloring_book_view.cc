/*
 * Fills a vertical box with a single catalogue grid of books in four columns, fed by the
 * ColoringBookController found in the application state. The grid gets the book detail route, and
 * expands to take up all the space of the box.
 */
#include "coloring_book_view.h"

#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/routes/app_pages.h"
#include "state/app_root.h"

namespace crayonia {
namespace {

std::shared_ptr<ColoringBookController> controller() {
  return state::find<ColoringBookController>();
}

}  // namespace

ColoringBookView::ColoringBookView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      grid_(controller(), nullptr,
            {.tiles = CatalogueGridView::Tiles::Books,
             .bookRoute = AppPages::kColoringBookDetail,
             .columns = 4,
             .margin = 0,
             .footerGap = 0,
             .eager = false}) {
  set_name("coloring-book-view");
  pack_start(grid_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace crayonia
