#include "app_harness.h"

#include "app/helper/shared_preference_helper.h"
#include "app/modules/home/controllers/home_controller.h"
#include "crayonia_config.h"
#include "main.h"
#include "main_loop.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "prefs/preference_store.h"
#include "screen.h"
#include "ui_engine/host.h"
#include "widgets.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

AppHarness::AppHarness(Options options) {
  if (crayonia::AppConfig::serverRoot() == CRAYONIA_SERVER_ROOT) {
    emptyCatalogue_ = std::make_unique<ScriptedServer>();
    emptyCatalogue_->setScript([](const ScriptedServer::Request&) {
      return ScriptedServer::Response{
          200,
          R"({"pagination": {"total_pages": 1}, "coloring_images": [], "coloring_books": []})"};
    });
    emptyRoot_ = std::make_unique<crayonia::AppConfig::ScopedServerRoot>(emptyCatalogue_->root());
  }
  setenv("LANG", options.lang.c_str(), 1);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
  crayonia::SharedPreference::reset();

  project_ = ui_engine_project_new();
  ui_engine_project_set_data_path(project_, options.dataDirectory.c_str());
  view_ = ui_engine::createViewForEntry(project_, crayonia::start);
  gtk_widget_show(GTK_WIDGET(view_));
  window_.set_default_size(1280, 720);
  if (options.headerBar) {
    // Made as the runner makes it, with the toolkit's own calls: the window owns it.
    window_.set_title("Crayonia");
    GtkWidget* header = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(header), "Crayonia");
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header), TRUE);
    gtk_widget_show(header);
    gtk_window_set_titlebar(window_.gobj(), header);
  }
  // A Wayland client cannot place its window; full screen, it lies where a test reads the
  // compositor's output (screen.h).
  if (onWayland(window_)) window_.fullscreen();
  gtk_container_add(GTK_CONTAINER(window_.gobj()), GTK_WIDGET(view_));
  if (options.registerPlugins) {
    options.registerPlugins(UI_ENGINE_PLUGIN_REGISTRY(view_));
  } else {
    UiEnginePluginRegistrar* registrar = ui_engine_plugin_registry_get_registrar(
        UI_ENGINE_PLUGIN_REGISTRY(view_), URL_LAUNCHER_PLUGIN_NAME);
    url_launcher_plugin_register(registrar);
    g_object_unref(registrar);
  }
  window_.show();
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  if (!runUntil([] { return state::AppRoot::exists(); })) {
    throw std::runtime_error("The app did not start");
  }
  root().translations().signalChanged().connect([count = installations_] { ++*count; });
}

AppHarness::~AppHarness() {
  // The view's going away detaches the app, which closes every controller.
  gtk_widget_destroy(GTK_WIDGET(view_));
  g_object_unref(project_);
}

Gtk::Widget& AppHarness::widget(const std::string& name) {
  Gtk::Widget* found = findByName(window_, name);
  if (!found) throw std::runtime_error("No widget is named " + name);
  return *found;
}

Gtk::Widget& AppHarness::onScreen(const std::string& name) {
  Gtk::Widget* screen = root().navigator().currentWidget();
  Gtk::Widget* found = screen ? findByName(*screen, name) : nullptr;
  if (!found) throw std::runtime_error("The current screen has no widget named " + name);
  return *found;
}

bool AppHarness::waitUntilReady() {
  // The root installs the platform's locale; the home screen's controller installs the
  // locale to use once the first frame is drawn and the preference store is open.
  return runUntil([this] { return *installations_ > 0; });
}

void storeLanguageOnDisk(const std::string& code) {
  const std::string path = prefs::preferencePath(CRAYONIA_APP_ID);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << nlohmann::json{{"language_code", code}}.dump();
}

std::string languageOnDisk() {
  std::ifstream in(prefs::preferencePath(CRAYONIA_APP_ID));
  if (!in) return {};
  const auto json = nlohmann::json::parse(in, nullptr, false);
  return json.is_object() ? json.value("language_code", "") : "";
}

}  // namespace testing_support
