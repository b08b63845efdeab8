// Whether the desktop asks applications for a dark look, and word when that changes.
#pragma once

#include <giomm/settings.h>
#include <gtkmm/settings.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>

#include <optional>
#include <string>

namespace theme {

// What the desktop says about its look, from the strongest voice to the weakest.
struct AppearanceSources {
  // The desktop's colour-scheme key ("default", "prefer-dark", "prefer-light"); nothing when
  // its schema is not installed.
  std::optional<std::string> colourScheme;
  bool gtkPreferDark = false;
  std::string gtkThemeName;
  // GTK_THEME, "name" or "name:variant"; it overrides the theme name setting.
  std::string gtkThemeVariable;
};

// The desktop key decides unless it states no preference; then GTK's own settings do.
bool prefersDark(const AppearanceSources& sources);

// Follows the desktop's settings on the main thread; GTK must be initialised.
class SystemAppearance : public sigc::trackable {
 public:
  SystemAppearance();
  SystemAppearance(const SystemAppearance&) = delete;
  SystemAppearance& operator=(const SystemAppearance&) = delete;

  bool prefersDark() const { return prefersDark_; }
  // Emitted with the new preference, only when it changes.
  sigc::signal<void(bool)>& signalChanged() { return changed_; }

  // Whether GTK's own widgets can follow: GTK_THEME fixes GTK's theme and its variant.
  static bool toolkitFollows();
  // Has GTK show its theme's dark or light variant. GTK reads its whole theme again on each
  // change, so an unchanged setting is left alone.
  void setToolkitDark(bool dark);

 private:
  AppearanceSources read();
  // GTK's prefer-dark setting as the desktop has it, not as the app or the runner set it.
  bool desktopGtkPreferDark();
  void update();

  // Null when the desktop's schema or its colour-scheme key is not installed.
  Glib::RefPtr<Gio::Settings> desktop_;
  Glib::RefPtr<Gtk::Settings> gtk_;
  sigc::connection gtkPreferDarkWatch_;
  // GTK's prefer-dark setting may hold a value that is not the desktop's: the app's own, or
  // the dark variant the runner had GTK read first while the desktop's key asked for it.
  bool gtkPreferDarkIsOurs_ = false;
  bool prefersDark_ = false;
  sigc::signal<void(bool)> changed_;
};

}  // namespace theme
