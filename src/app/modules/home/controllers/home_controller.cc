#include "home_controller.h"

#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "state/app_root.h"
#include "state/translated.h"

namespace crayonia {

HomeController::HomeController()
    : tabs{state::tr("newest"), state::tr("popular"), state::tr("book"), state::tr("draft")} {}

void HomeController::onInit() {
  tabController = std::make_shared<state::TabSelection>(static_cast<int>(tabs.size()));
}

// The store may still be opening on the first frame; the stored language is applied as soon
// as it can be read, so a choice made earlier is never ignored.
void HomeController::onReady() {
  SharedPreference::whenOpen([weak = weak_from_this()] {
    if (weak.expired()) return;
    state::AppRoot::current().translations().setLocale(DeviceHelper::getCurrentLocale());
  });
}

void HomeController::onClose() {
  tabController.reset();
}

}  // namespace crayonia
