#include "theme_switcher.h"

#include "log/developer_log.h"

#include <gdkmm/screen.h>
#include <gtkmm/stylecontext.h>

namespace state {

ThemeSwitcher::ThemeSwitcher(std::string lightCss, std::string darkCss)
    : lightCss_(std::move(lightCss)), darkCss_(std::move(darkCss)) {
  appearance_.signalChanged().connect(sigc::mem_fun(*this, &ThemeSwitcher::apply));
  apply(appearance_.prefersDark());
  // Added once it holds its sheet: every change of a screen's provider has the style of every
  // widget on it worked out again.
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), app_,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

ThemeSwitcher::~ThemeSwitcher() {
  auto screen = Gdk::Screen::get_default();
  Gtk::StyleContext::remove_provider_for_screen(screen, app_);
  if (toolkitDark_) Gtk::StyleContext::remove_provider_for_screen(screen, toolkitDark_);
}

void ThemeSwitcher::apply(bool dark) {
  dark_ = dark;
  try {
    app_->load_from_data(dark ? darkCss_ : lightCss_);
  } catch (const Glib::Error& error) {
    devlog::error(*this, "the style sheet does not load: " + std::string(error.what()));
  }
  if (theme::SystemAppearance::toolkitFollows()) {
    appearance_.setToolkitDark(dark);
    return;
  }
  auto screen = Gdk::Screen::get_default();
  if (dark && !toolkitDark_) {
    toolkitDark_ = Gtk::CssProvider::get_named("Adwaita", "dark");
    // Above the theme GTK loads from its settings, which sits at the settings' priority.
    Gtk::StyleContext::add_provider_for_screen(screen, toolkitDark_,
                                               GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1);
  } else if (!dark && toolkitDark_) {
    Gtk::StyleContext::remove_provider_for_screen(screen, toolkitDark_);
    toolkitDark_.reset();
  }
}

}  // namespace state
