// Applies a light or a dark style sheet to the whole display, following the desktop.
#pragma once

#include "theme/system_appearance.h"

#include <gtkmm/cssprovider.h>

#include <string>

namespace state {

class ThemeSwitcher : public sigc::trackable {
 public:
  ThemeSwitcher(std::string lightCss, std::string darkCss);
  ~ThemeSwitcher();
  ThemeSwitcher(const ThemeSwitcher&) = delete;
  ThemeSwitcher& operator=(const ThemeSwitcher&) = delete;

  bool dark() const { return dark_; }

 private:
  void apply(bool dark);

  std::string lightCss_;
  std::string darkCss_;
  theme::SystemAppearance appearance_;
  Glib::RefPtr<Gtk::CssProvider> app_ = Gtk::CssProvider::create();
  // The toolkit's own dark look for the standard widgets while the app is dark, where GTK_THEME
  // keeps GTK's theme from following.
  Glib::RefPtr<Gtk::CssProvider> toolkitDark_;
  bool dark_ = false;
};

}  // namespace state
