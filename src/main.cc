#include "main.h"

#include "app/data/enums/locale_enum.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/widgets/shortcuts_window.h"
#include "app/routes/app_pages.h"
#include "async/spawn.h"
#include "binding/engine_binding.h"
#include "config/theme/app_theme.h"
#include "config/translation/app_translation.h"
#include "crayonia_config.h"
#include "images/picture_loader.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <gtkmm/icontheme.h>

#include <algorithm>

namespace crayonia {
namespace {

async::Task<void> requestPortraitOrientations() {
  const std::vector<Glib::ustring> orientations = {"portraitUp", "portraitDown"};
  co_await platform::EngineBinding::send(
      ui_engine::kSystemChannel, "setPreferredOrientations",
      Glib::Variant<std::tuple<std::vector<Glib::ustring>>>::create(std::make_tuple(orientations)));
}

// The runner searches the folder from the start; another host has it added here. A folder
// added again once the theme has been read has the theme read again.
void searchIconFolder(const std::string& folder) {
  const Glib::RefPtr<Gtk::IconTheme> theme = Gtk::IconTheme::get_default();
  const std::vector<Glib::ustring> searched = theme->get_search_path();
  if (std::find(searched.begin(), searched.end(), folder) == searched.end()) {
    theme->append_search_path(folder);
  }
}

std::string titleFor(const state::Locale& locale) {
  state::Translations translations;
  translations.setTables(AppTranslation::lookupTables());
  translations.setFallback(LocaleEnum::en.locale);
  translations.setLocale(locale);
  return translations.lookup("appTitle");
}

}  // namespace

void prepare() {
  platform::EngineBinding::prepare();
}

void start(ui_engine::Host* host) {
  platform::EngineBinding::attach(host);
  main();
}

void main() {
  ui_engine::Host& host = platform::EngineBinding::host();
  searchIconFolder(host.dataPath(CRAYONIA_ASSET_ICONS));
  async::spawn(SharedPreference::init());
  async::spawn(requestPortraitOrientations());

  const state::Locale platformLocale = DeviceHelper::platformLocale();
  state::AppRootSettings settings;
  settings.title = titleFor(platformLocale);
  settings.initialRoute = AppPages::kHome;
  settings.routes = AppPages::routes();
  settings.lightTheme = AppTheme::lightTheme1().css;
  settings.darkTheme = AppTheme::darkTheme1().css;
  settings.translations = AppTranslation::lookupTables();
  settings.locale = platformLocale;
  settings.fallbackLocale = LocaleEnum::en.locale;
  settings.showShortcuts = [] { ShortcutsWindow::show(); };
  auto root = std::make_unique<state::AppRoot>(std::move(settings));
  // A screen that closes gives back the decoded pictures only it showed; those around the
  // tiles of a screen that stays come again from disk.
  root->navigator().signalChanged().connect(
      [] { images::PictureLoader::shared()->forgetDecoded(); });
  state::onLocaleChange(
      *root, [&overlay = root->loading()] { overlay.setAccessibleName(state::tr("loading")); });
  platform::EngineBinding::runApp(std::move(root));
}

}  // namespace crayonia
