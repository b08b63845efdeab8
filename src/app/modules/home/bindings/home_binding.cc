/*
 * Registers the home controller lazily with the locator of the current application root.
 */
#include "home_binding.h"

#include "app/modules/home/controllers/home_controller.h"
#include "state/app_root.h"

namespace crayonia {

void HomeBinding::dependencies() {
  state::AppRoot::current().locator().lazyPut<HomeController>();
}

}  // namespace crayonia
