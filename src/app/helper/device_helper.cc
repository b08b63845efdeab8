/*
 * Answers what language and what size of window the app is running with. A stored code that
 * matches neither known name counts as no choice, and the platform's locale is used.
 */
#include "device_helper.h"

#include "app/data/enums/locale_enum.h"
#include "binding/engine_binding.h"
#include "shared_preference_helper.h"

#include <algorithm>

namespace crayonia {

state::Locale DeviceHelper::getCurrentLocale() {
  const std::string code = SharedPreference::getString();
  if (code == LocaleEnum::vi.name) return LocaleEnum::vi.locale;
  if (code == LocaleEnum::en.name) return LocaleEnum::en.locale;
  return platformLocale();
}

bool DeviceHelper::isMobile() {
  Gtk::Window* window = platform::EngineBinding::window();
  // Before there is a window the answer is false.
  if (!window) return false;
  int width = 0;
  int height = 0;
  window->get_size(width, height);
  // Taking the shorter side makes 500 x 900 and 900 x 500 both count as phone-sized.
  return std::min(width, height) < 600;
}

state::Locale DeviceHelper::platformLocale() {
  return state::Locale::parse(platform::EngineBinding::host().platformLocale());
}

}  // namespace crayonia
