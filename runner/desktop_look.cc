#include "desktop_look.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace {

constexpr char kSchema[] = "org.gnome.desktop.interface";
constexpr char kKey[] = "color-scheme";
constexpr char kPreferDark[] = "gtk-application-prefer-dark-theme";

}  // namespace

gboolean desktop_asks_for_dark() {
  // GSettings aborts the process on a schema or a key it does not know, so ask first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return FALSE;
  g_autoptr(GSettingsSchema) schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
  if (!schema || !g_settings_schema_has_key(schema, kKey)) return FALSE;
  g_autoptr(GSettings) settings = g_settings_new_full(schema, nullptr, nullptr);
  g_autofree gchar* scheme = g_settings_get_string(settings, kKey);
  return g_strcmp0(scheme, "prefer-dark") == 0;
}

void make_toolkit_settings(gboolean dark) {
  // GTK's settings take their defaults from the class when they are made, then the desktop's
  // own values over them, and read the theme right away. So the class's default asks for the
  // dark variant for that moment only; the app takes the setting over from there.
  auto* klass = static_cast<GObjectClass*>(g_type_class_ref(GTK_TYPE_SETTINGS));
  GParamSpec* property = g_object_class_find_property(klass, kPreferDark);
  GParamSpecBoolean* flag =
      property && G_IS_PARAM_SPEC_BOOLEAN(property) ? G_PARAM_SPEC_BOOLEAN(property) : nullptr;
  const gboolean shipped = flag ? flag->default_value : FALSE;
  if (flag && dark) flag->default_value = TRUE;
  gtk_settings_get_default();
  if (flag) flag->default_value = shipped;
  g_type_class_unref(klass);
}
