#include "book_detail_view.h"

#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "state/app_root.h"

namespace crayonia {

BookDetailView::BookDetailView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("book-detail-view");
  state::find<BookDetailController>();
  titleBar_.addBackButton([] { state::AppRoot::current().navigator().pop(); });
  const auto& arguments = state::AppRoot::current().navigator().arguments();
  if (arguments.is_object() && arguments.value("book_title", nlohmann::json()).is_string()) {
    titleBar_.title().set_text(arguments["book_title"].get<std::string>());
  }
  pack_start(titleBar_, Gtk::PACK_SHRINK);
}

}  // namespace crayonia
