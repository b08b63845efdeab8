#include "popular_image_view.h"

#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "state/app_root.h"

namespace crayonia {

PopularImageView::PopularImageView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("popular-image-view");
  state::find<PopularImageController>();
}

}  // namespace crayonia
