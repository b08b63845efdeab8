#include "theme/system_appearance.h"

#include <gio/gio.h>
#include <glib.h>

#include <sigc++/adaptors/hide.h>
#include <sigc++/functors/mem_fun.h>

#include <memory>
#include <string_view>

namespace theme {
namespace {

constexpr char kSchema[] = "org.gnome.desktop.interface";
constexpr char kKey[] = "color-scheme";
constexpr char kPreferDark[] = "gtk-application-prefer-dark-theme";

bool keyDecides(const std::optional<std::string>& scheme) {
  return scheme == "prefer-dark" || scheme == "prefer-light";
}

bool endsWithDark(std::string_view name) {
  constexpr std::string_view kSuffix = "-dark";
  if (name.size() < kSuffix.size()) return false;
  return g_ascii_strncasecmp(name.data() + name.size() - kSuffix.size(), kSuffix.data(),
                             kSuffix.size()) == 0;
}

// GSettings aborts the process on a schema or key it does not know, so ask first.
Glib::RefPtr<Gio::Settings> desktopSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return {};
  std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
      g_settings_schema_source_lookup(source, kSchema, TRUE), &g_settings_schema_unref);
  if (!schema || !g_settings_schema_has_key(schema.get(), kKey)) return {};
  return Gio::Settings::create(kSchema);
}

}  // namespace

bool prefersDark(const AppearanceSources& sources) {
  if (keyDecides(sources.colourScheme)) return sources.colourScheme == "prefer-dark";
  if (sources.gtkPreferDark) return true;
  if (!sources.gtkThemeVariable.empty()) {
    const std::string_view theme = sources.gtkThemeVariable;
    const std::size_t colon = theme.find(':');
    if (colon != std::string_view::npos) return theme.substr(colon + 1) == "dark";
    return endsWithDark(theme);
  }
  return endsWithDark(sources.gtkThemeName);
}

SystemAppearance::SystemAppearance()
    : desktop_(desktopSettings()), gtk_(Gtk::Settings::get_default()) {
  // GSettings only reports changes of a key read after a handler for it was connected.
  if (desktop_) {
    desktop_->signal_changed(kKey).connect(
        sigc::hide(sigc::mem_fun(*this, &SystemAppearance::update)));
  }
  if (gtk_) {
    gtkPreferDarkWatch_ =
        gtk_->property_gtk_application_prefer_dark_theme().signal_changed().connect(
            sigc::mem_fun(*this, &SystemAppearance::update));
    gtk_->property_gtk_theme_name().signal_changed().connect(
        sigc::mem_fun(*this, &SystemAppearance::update));
  }
  // While the key asks for dark, the runner has had GTK start in its dark variant.
  gtkPreferDarkIsOurs_ = desktop_ && keyDecides(desktop_->get_string(kKey));
  prefersDark_ = theme::prefersDark(read());
}

bool SystemAppearance::toolkitFollows() {
  const char* variable = g_getenv("GTK_THEME");
  return !variable || !*variable;
}

void SystemAppearance::setToolkitDark(bool dark) {
  if (!gtk_ || !toolkitFollows()) return;
  auto setting = gtk_->property_gtk_application_prefer_dark_theme();
  if (setting.get_value() == dark) return;
  gtkPreferDarkIsOurs_ = true;
  const bool wasBlocked = gtkPreferDarkWatch_.block();
  setting = dark;
  gtkPreferDarkWatch_.block(wasBlocked);
}

bool SystemAppearance::desktopGtkPreferDark() {
  if (gtkPreferDarkIsOurs_) {
    // Back to the desktop's value, which the app's own hid. GTK reads its theme again, which
    // it does anyway when the look changes with it.
    gtkPreferDarkIsOurs_ = false;
    const bool wasBlocked = gtkPreferDarkWatch_.block();
    gtk_settings_reset_property(gtk_->gobj(), kPreferDark);
    gtkPreferDarkWatch_.block(wasBlocked);
  }
  return gtk_->property_gtk_application_prefer_dark_theme().get_value();
}

AppearanceSources SystemAppearance::read() {
  AppearanceSources sources;
  if (desktop_) sources.colourScheme = desktop_->get_string(kKey);
  if (gtk_) {
    // Asked only when the key leaves the choice to GTK: taking the desktop's value back from
    // the app's has GTK read its theme again.
    if (!keyDecides(sources.colourScheme)) sources.gtkPreferDark = desktopGtkPreferDark();
    sources.gtkThemeName = gtk_->property_gtk_theme_name().get_value();
  }
  if (const char* variable = g_getenv("GTK_THEME")) sources.gtkThemeVariable = variable;
  return sources;
}

void SystemAppearance::update() {
  const bool dark = theme::prefersDark(read());
  if (dark == prefersDark_) return;
  prefersDark_ = dark;
  changed_.emit(dark);
}

}  // namespace theme
