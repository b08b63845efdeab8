/*
 * Sets up the shared book screen with the detail controller, book tiles and the book detail route,
 * adding only a widget name.
 */
#include "coloring_book_detail_view.h"

#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
#include "app/routes/app_pages.h"
#include "state/app_root.h"

namespace crayonia {

ColoringBookDetailView::ColoringBookDetailView()
    : BookScreen(state::find<ColoringBookDetailController>(), CatalogueGridView::Tiles::Books,
                 AppPages::kBookDetail) {
  set_name("coloring-book-detail-view");
}

}  // namespace crayonia
