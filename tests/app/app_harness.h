// The whole app in the test process: a real engine view in a real window runs the app's
// entry, with the native plug-ins registered as the runner registers them.
#pragma once

#include "app/common/app_config.h"
#include "scripted_server.h"
#include "state/app_root.h"
#include "ui_engine/ui_engine.h"

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

class AppHarness {
 public:
  struct Options {
    // The platform's locale, as LANG.
    std::string lang = "en_US.UTF-8";
    // The bundle's data directory (pictures, application information).
    std::string dataDirectory = BUNDLE_DATA_DIR;
    // Registers native plug-ins; the runner's set when empty.
    std::function<void(UiEnginePluginRegistry*)> registerPlugins = nullptr;
    // A header bar as the window's title bar, as the runner makes it where the desktop draws
    // none of its own (GNOME).
    bool headerBar = false;
  };

  AppHarness() : AppHarness(Options{}) {}
  explicit AppHarness(Options options);
  ~AppHarness();
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  state::AppRoot& root() { return state::AppRoot::current(); }
  Gtk::Window& window() { return window_; }
  // The window's header bar; null without one.
  GtkHeaderBar* headerBar() {
    return GTK_IS_HEADER_BAR(gtk_window_get_titlebar(window_.gobj()))
               ? GTK_HEADER_BAR(gtk_window_get_titlebar(window_.gobj()))
               : nullptr;
  }
  UiEngineView* view() { return view_; }

  // The widget named `name` in the window; throws when there is none.
  Gtk::Widget& widget(const std::string& name);
  template <typename T>
  T& widget(const std::string& name) {
    return dynamic_cast<T&>(widget(name));
  }
  // The widget named `name` on the current screen (the top route); throws when there is none.
  Gtk::Widget& onScreen(const std::string& name);
  template <typename T>
  T& onScreen(const std::string& name) {
    return dynamic_cast<T&>(onScreen(name));
  }
  // Waits until the home screen's controller has applied the locale it starts with.
  bool waitUntilReady();

 private:
  // Unless the test points the app at a catalogue of its own, an empty one on this machine, so
  // no test talks to whatever listens at the configured address.
  std::unique_ptr<ScriptedServer> emptyCatalogue_;
  std::unique_ptr<crayonia::AppConfig::ScopedServerRoot> emptyRoot_;
  Gtk::Window window_;
  UiEngineProject* project_ = nullptr;
  UiEngineView* view_ = nullptr;
  std::shared_ptr<int> installations_ = std::make_shared<int>(0);
};

// Writes the preference file as an earlier run of the app would have left it.
void storeLanguageOnDisk(const std::string& code);
// The language stored in the preference file now; empty when none.
std::string languageOnDisk();

}  // namespace testing_support
