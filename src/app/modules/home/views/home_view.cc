#include "home_view.h"

#include "app/modules/home/controllers/home_controller.h"
#include "state/app_root.h"

namespace crayonia {

HomeView::HomeView() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("home-view");
  state::find<HomeController>();
}

}  // namespace crayonia
