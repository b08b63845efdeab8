#include "draft_image_view.h"

#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "state/app_root.h"

namespace crayonia {

DraftImageView::DraftImageView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("draft-image-view");
  state::find<DraftImageController>();
}

}  // namespace crayonia
