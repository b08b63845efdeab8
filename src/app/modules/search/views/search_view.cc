#include "search_view.h"

#include "app/modules/search/controllers/search_controller.h"
#include "state/app_root.h"

namespace crayonia {

SearchView::SearchView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("search-view");
  state::find<SearchController>();
  titleBar_.addBackButton([] { state::AppRoot::current().navigator().pop(); });
  pack_start(titleBar_, Gtk::PACK_SHRINK);
}

}  // namespace crayonia
