#include "newest_image_view.h"

#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "state/app_root.h"

namespace crayonia {

NewestImageView::NewestImageView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("newest-image-view");
  state::find<NewestImageController>();
}

}  // namespace crayonia
