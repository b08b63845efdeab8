// The application root: the widget that holds every screen, and the one shared instance
// of the state services (locator, navigator, snack bars, loading overlay, translations).
#pragma once

#include "state/clock.h"
#include "state/loading_overlay.h"
#include "state/locator.h"
#include "state/navigator.h"
#include "state/snack_bar_queue.h"
#include "state/snack_bar_view.h"
#include "state/theme_switcher.h"
#include "state/translations.h"
#include "state/window_header.h"

#include <gtkmm/overlay.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace state {

struct AppRootSettings {
  std::string title;
  std::string initialRoute;
  std::vector<RouteEntry> routes;
  std::map<std::string, Translations::Table> translations;
  Locale locale;
  Locale fallbackLocale;
  // Style sheets for the whole window; the one in force follows the desktop's preference.
  std::string lightTheme;
  std::string darkTheme;
  std::unique_ptr<Clock> clock;  // real time when null
  // Opens the list of keyboard shortcuts, on F1 and Ctrl+? anywhere in the window.
  std::function<void()> showShortcuts;
};

class AppRoot : public Gtk::Overlay {
 public:
  // Installs the locale and the routes, then opens the initial route. At most one root
  // exists at a time.
  explicit AppRoot(AppRootSettings settings);
  ~AppRoot() override;

  // The root that exists now; throws std::logic_error when there is none.
  static AppRoot& current();
  static bool exists() { return current_ != nullptr; }

  Locator& locator() { return locator_; }
  Navigator& navigator() { return navigator_; }
  SnackBarQueue& snackBars() { return snackBars_; }
  Translations& translations() { return translations_; }
  LoadingOverlay& loading() { return loading_; }
  const std::string& title() const { return title_; }
  const WindowHeader& header() const { return header_; }

  // Going back: closes the snack bar on screen if there is one, else the top route when a
  // route lies beneath it. Does nothing while the loading overlay holds the input.
  bool back();

  // Runs `action` after the next frame of the window has been drawn.
  void afterNextFrame(std::function<void()> action);

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void bindToplevel();
  bool onWindowKey(GdkEventKey* event);
  bool keyToScreen(GdkEventKey* event);
  void armFrame();
  void runFrameActions();

  static AppRoot* current_;

  std::string title_;
  std::function<void()> showShortcuts_;
  std::unique_ptr<ThemeSwitcher> themes_;
  std::unique_ptr<Clock> clock_;
  Translations translations_;
  SnackBarQueue snackBars_;
  Locator locator_;
  Navigator navigator_;
  SnackBarView snackBarView_;
  LoadingOverlay loading_;
  WindowHeader header_{*this, navigator_, loading_};

  std::vector<std::function<void()>> frameActions_;
  GdkFrameClock* frameClock_ = nullptr;
  gulong frameHandler_ = 0;
  sigc::connection mapWait_;
  sigc::connection windowKeys_;
};

// The controller of type T from the root's locator (created at the first lookup).
template <typename T>
std::shared_ptr<T> find() {
  return AppRoot::current().locator().find<T>();
}

}  // namespace state
