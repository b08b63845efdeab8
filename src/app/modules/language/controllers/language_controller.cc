/*
 * Applies a chosen language first, so the change does not wait for storage.
 */
#include "language_controller.h"

#include "app/helper/shared_preference_helper.h"
#include "state/app_root.h"

namespace crayonia {

async::Task<void> LanguageController::updateLanguageMode(state::Locale locale) {
  // Holds the controller while the coroutine is suspended.
  auto self = shared<LanguageController>();
  state::AppRoot::current().translations().setLocale(locale);
  co_await SharedPreference::setString(locale.language);
  state::AppRoot::current().navigator().pop();
}

}  // namespace crayonia
