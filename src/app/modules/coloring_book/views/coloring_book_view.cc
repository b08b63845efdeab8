#include "coloring_book_view.h"

#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "state/app_root.h"

namespace crayonia {

ColoringBookView::ColoringBookView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("coloring-book-view");
  state::find<ColoringBookController>();
}

}  // namespace crayonia
