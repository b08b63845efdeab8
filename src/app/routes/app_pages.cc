#include "app_pages.h"

#include "app/modules/home/bindings/home_binding.h"
#include "app/modules/home/views/home_view.h"

namespace crayonia {

const std::vector<state::RouteEntry>& AppPages::routes() {
  static const std::vector<state::RouteEntry> table = {
      {kHome, [] { return std::make_unique<HomeView>(); }, std::make_shared<HomeBinding>()},
  };
  return table;
}

}  // namespace crayonia
