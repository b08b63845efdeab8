/*
 * Fills a box with one catalogue grid, fed by the controller that state::find() returns.
 */
#include "popular_image_view.h"

#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "state/app_root.h"

namespace crayonia {
namespace {

std::shared_ptr<PopularImageController> controller() {
  return state::find<PopularImageController>();
}

}  // namespace

// The grid gets the controller twice, as an owning and a plain pointer.
PopularImageView::PopularImageView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), grid_(controller(), controller().get(), {}) {
  set_name("popular-image-view");
  pack_start(grid_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace crayonia
