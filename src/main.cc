#include "main.h"

#include "app/routes/app_pages.h"
#include "binding/engine_binding.h"
#include "state/app_root.h"

namespace crayonia {

void main() {
  platform::EngineBinding::host();

  state::AppRootSettings settings;
  settings.title = "Crayonia";
  settings.initialRoute = AppPages::kHome;
  settings.routes = AppPages::routes();
  settings.locale = state::Locale::parse("en_US");
  settings.fallbackLocale = state::Locale::parse("en_US");
  platform::EngineBinding::runApp(std::make_unique<state::AppRoot>(std::move(settings)));
}

}  // namespace crayonia
