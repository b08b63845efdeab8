/*
 * Sets up a BookScreen showing picture tiles with the controller that state::find returns, then
 * names the widget.
 */
#include "book_detail_view.h"

#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "app/routes/app_pages.h"
#include "state/app_root.h"

namespace crayonia {

BookDetailView::BookDetailView()
    : BookScreen(state::find<BookDetailController>(), CatalogueGridView::Tiles::Pictures, "") {
  set_name("book-detail-view");
}

}  // namespace crayonia
