/*
 * Answers the app's messages about opening addresses. handleMessage checks the method and the
 * argument and replies at once, except for a launch that has a handler: that one runs
 * asynchronously and is answered from onLaunched. Across that wait the pending launch holds a
 * reference to the message, and the message one to the registrar.
 */
#include "url_launcher_plugin.h"

#include <gio/gio.h>

namespace {

// Transfer none; NULL when the arguments are not a single text.
const gchar* addressOf(UiEngineMessage* message) {
  GVariant* arguments = ui_engine_message_get_arguments(message);
  if (!arguments || !g_variant_is_of_type(arguments, G_VARIANT_TYPE("(s)"))) return nullptr;
  const gchar* address = nullptr;
  // The `&` borrows the text instead of copying it, so the pointer lasts only as long as the
  // arguments do.
  g_variant_get(arguments, "(&s)", &address);
  return address;
}

gboolean hasHandler(const gchar* address) {
  g_autofree gchar* scheme = g_uri_parse_scheme(address);
  // A relative path such as `pictures/a.png` has no scheme and so no handler.
  if (!scheme) return FALSE;
  // A file or folder on this machine opens with the application for its kind of content (a
  // folder with the file manager), not with one for the scheme.
  if (g_ascii_strcasecmp(scheme, "file") == 0) {
    g_autoptr(GFile) file = g_file_new_for_uri(address);
    g_autoptr(GAppInfo) handler = g_file_query_default_handler(file, nullptr, nullptr);
    return handler != nullptr;
  }
  g_autoptr(GAppInfo) handler = g_app_info_get_default_for_uri_scheme(scheme);
  return handler != nullptr;
}

// Takes over the message reference that launch added and drops it after the reply. A failed launch
// is logged and answered with false, not with an error.
void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  g_autoptr(UiEngineMessage) message = UI_ENGINE_MESSAGE(data);
  g_autoptr(GError) error = nullptr;
  gboolean launched = g_app_info_launch_default_for_uri_finish(result, &error);
  if (!launched) g_message("The address could not be opened: %s", error->message);
  ui_engine_message_reply(message, g_variant_new_boolean(launched));
}

void launch(UiEngineMessage* message, const gchar* address) {
  g_autoptr(GAppLaunchContext) context = nullptr;
  GtkWidget* view = nullptr;
  if (auto* registrar = UI_ENGINE_PLUGIN_REGISTRAR(
          g_object_get_data(G_OBJECT(message), "url-launcher-registrar"))) {
    view = ui_engine_plugin_registrar_get_view(registrar);
  }
  // Without a view the default display serves; without any display the launch goes ahead with a
  // null context.
  GdkDisplay* display = view ? gtk_widget_get_display(view) : gdk_display_get_default();
  if (display) context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
  g_app_info_launch_default_for_uri_async(address, context, nullptr, onLaunched,
                                          g_object_ref(message));
}

void handleMessage(UiEngineMessage* message, gpointer registrar) {
  const gchar* method = ui_engine_message_get_method(message);
  const gchar* address = addressOf(message);
  const bool known = g_strcmp0(method, "launch") == 0 || g_strcmp0(method, "canLaunch") == 0;
  // The method is judged before the argument, so an unknown method with a malformed argument gets
  // the unknown-method reply, not "bad-arguments".
  if (!known) {
    ui_engine_message_reply_unknown(message);
  } else if (!address) {
    ui_engine_message_reply_error(message, "bad-arguments", "Expected one address (s)");
  } else if (g_strcmp0(method, "canLaunch") == 0) {
    ui_engine_message_reply(message, g_variant_new_boolean(hasHandler(address)));
  } else if (!hasHandler(address)) {
    ui_engine_message_reply(message, g_variant_new_boolean(FALSE));
  } else {
    // launch reads the registrar back from the message to find the view's display; the reference
    // lasts as long as the message.
    g_object_set_data_full(G_OBJECT(message), "url-launcher-registrar", g_object_ref(registrar),
                           g_object_unref);
    launch(message, address);
  }
}

}  // namespace

void url_launcher_plugin_register(UiEnginePluginRegistrar* registrar) {
  g_return_if_fail(UI_ENGINE_IS_PLUGIN_REGISTRAR(registrar));
  ui_engine_messenger_set_handler(ui_engine_plugin_registrar_get_messenger(registrar),
                                  URL_LAUNCHER_CHANNEL, handleMessage, g_object_ref(registrar),
                                  g_object_unref);
}
