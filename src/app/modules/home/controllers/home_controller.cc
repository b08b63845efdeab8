#include "home_controller.h"

#include "app/helper/device_helper.h"
#include "state/app_root.h"
#include "state/translated.h"

namespace crayonia {

HomeController::HomeController()
    : tabs{state::tr("newest"), state::tr("popular"), state::tr("book"), state::tr("draft")} {}

void HomeController::onInit() {
  tabController = std::make_shared<state::TabSelection>(static_cast<int>(tabs.size()));
}

void HomeController::onReady() {
  state::AppRoot::current().translations().setLocale(DeviceHelper::getCurrentLocale());
}

void HomeController::onClose() {
  tabController.reset();
}

}  // namespace crayonia
