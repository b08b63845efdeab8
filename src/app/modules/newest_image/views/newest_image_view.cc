/*
 * Fills a box with one catalogue grid, fed by the controller that state::find() returns.
 */
#include "newest_image_view.h"

#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "state/app_root.h"

namespace crayonia {
namespace {

std::shared_ptr<NewestImageController> controller() {
  return state::find<NewestImageController>();
}

}  // namespace

// The raw pointer owns nothing; the shared one beside it does.
NewestImageView::NewestImageView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), grid_(controller(), controller().get(), {}) {
  set_name("newest-image-view");
  pack_start(grid_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace crayonia
