// Embedding API of the UI engine: what a native runner and native plug-ins use.
//
// A runner creates a project (where the app library and its assets are), sets the
// arguments for the app's entry routine, creates a view for the project and puts it in a
// window. The view loads the app library, runs its entry routine and hosts the widget
// the app hands back. The view is also the plug-in registry: a native plug-in gets a
// registrar by name and answers messages on named channels of the registrar's messenger.
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define UI_ENGINE_PUBLIC __attribute__((visibility("default")))

// ---- Project -------------------------------------------------------------------------

#define UI_ENGINE_TYPE_PROJECT (ui_engine_project_get_type())
UI_ENGINE_PUBLIC G_DECLARE_FINAL_TYPE(UiEngineProject, ui_engine_project, UI_ENGINE, PROJECT,
                                      GObject)

// A project with the default locations: lib/libapp.so and data/ beside the executable, or, in an
// installed tree, lib/<package>/libapp.so and share/<package>/ under the executable's parent.
UI_ENGINE_PUBLIC UiEngineProject* ui_engine_project_new(void);

// The words handed to the app's entry routine; NULL-terminated, copied. NULL means none.
UI_ENGINE_PUBLIC void ui_engine_project_set_entry_arguments(UiEngineProject* project,
                                                            char** arguments);
// Transfer none; never NULL (an empty vector when none were set).
UI_ENGINE_PUBLIC gchar** ui_engine_project_get_entry_arguments(UiEngineProject* project);

UI_ENGINE_PUBLIC const gchar* ui_engine_project_get_app_library_path(UiEngineProject* project);
UI_ENGINE_PUBLIC void ui_engine_project_set_app_library_path(UiEngineProject* project,
                                                             const gchar* path);
UI_ENGINE_PUBLIC const gchar* ui_engine_project_get_data_path(UiEngineProject* project);
UI_ENGINE_PUBLIC void ui_engine_project_set_data_path(UiEngineProject* project, const gchar* path);

// Starts loading the app library (the path set now) on a thread of its own, and running its
// prepare routine there (ui_engine/host.h), so that both overlap the toolkit's start; the view
// that runs the app waits for them. While the library loads, anything that opens a module or
// starts a thread waits for it: call this once the toolkit is set up, after what opens modules
// or threads early in the start.
UI_ENGINE_PUBLIC void ui_engine_project_preload_app(UiEngineProject* project);

// Transfer full. The folder holding the application's icon themes in the default locations
// (data/icons in a bundle, share/icons in an installed tree), for the toolkit's icon search.
UI_ENGINE_PUBLIC gchar* ui_engine_default_icon_path(void);

// ---- Messages on named channels ------------------------------------------------------

#define UI_ENGINE_TYPE_MESSAGE (ui_engine_message_get_type())
UI_ENGINE_PUBLIC G_DECLARE_FINAL_TYPE(UiEngineMessage, ui_engine_message, UI_ENGINE, MESSAGE,
                                      GObject)

UI_ENGINE_PUBLIC const gchar* ui_engine_message_get_channel(UiEngineMessage* message);
UI_ENGINE_PUBLIC const gchar* ui_engine_message_get_method(UiEngineMessage* message);
// Transfer none; NULL when the sender passed no arguments.
UI_ENGINE_PUBLIC GVariant* ui_engine_message_get_arguments(UiEngineMessage* message);

// Exactly one reply reaches the sender: the first of these calls wins, later ones are
// ignored. A message dropped without a reply is answered with the error "no-reply".
UI_ENGINE_PUBLIC void ui_engine_message_reply(UiEngineMessage* message, GVariant* result);
UI_ENGINE_PUBLIC void ui_engine_message_reply_error(UiEngineMessage* message, const gchar* code,
                                                    const gchar* text);
// The handler does not know the method: the error "unknown-method".
UI_ENGINE_PUBLIC void ui_engine_message_reply_unknown(UiEngineMessage* message);

typedef void (*UiEngineMessageHandler)(UiEngineMessage* message, gpointer user_data);

// Called on the main loop with the sender's reply. `result` (transfer none) is set on
// success; `error_code` and `error_text` are set on failure.
typedef void (*UiEngineReplyHandler)(GVariant* result, const gchar* error_code,
                                     const gchar* error_text, gpointer user_data);

#define UI_ENGINE_TYPE_MESSENGER (ui_engine_messenger_get_type())
UI_ENGINE_PUBLIC G_DECLARE_FINAL_TYPE(UiEngineMessenger, ui_engine_messenger, UI_ENGINE, MESSENGER,
                                      GObject)

// Installs (or, with a NULL handler, removes) the handler of `channel`.
UI_ENGINE_PUBLIC void ui_engine_messenger_set_handler(UiEngineMessenger* messenger,
                                                      const gchar* channel,
                                                      UiEngineMessageHandler handler,
                                                      gpointer user_data, GDestroyNotify destroy);

// Delivers the message from the main loop, never from inside this call. `arguments` may be
// floating. A channel without a handler answers with the error "no-handler".
UI_ENGINE_PUBLIC void ui_engine_messenger_send(UiEngineMessenger* messenger, const gchar* channel,
                                               const gchar* method, GVariant* arguments,
                                               UiEngineReplyHandler on_reply, gpointer user_data,
                                               GDestroyNotify destroy);

// ---- Plug-ins ------------------------------------------------------------------------

#define UI_ENGINE_TYPE_PLUGIN_REGISTRAR (ui_engine_plugin_registrar_get_type())
UI_ENGINE_PUBLIC G_DECLARE_FINAL_TYPE(UiEnginePluginRegistrar, ui_engine_plugin_registrar,
                                      UI_ENGINE, PLUGIN_REGISTRAR, GObject)

UI_ENGINE_PUBLIC const gchar* ui_engine_plugin_registrar_get_name(
    UiEnginePluginRegistrar* registrar);
// Transfer none.
UI_ENGINE_PUBLIC UiEngineMessenger* ui_engine_plugin_registrar_get_messenger(
    UiEnginePluginRegistrar* registrar);
// Transfer none; NULL once the view is gone.
UI_ENGINE_PUBLIC GtkWidget* ui_engine_plugin_registrar_get_view(UiEnginePluginRegistrar* registrar);

#define UI_ENGINE_TYPE_PLUGIN_REGISTRY (ui_engine_plugin_registry_get_type())
UI_ENGINE_PUBLIC G_DECLARE_INTERFACE(UiEnginePluginRegistry, ui_engine_plugin_registry, UI_ENGINE,
                                     PLUGIN_REGISTRY, GObject)

struct _UiEnginePluginRegistryInterface {
  GTypeInterface parent_iface;
  UiEnginePluginRegistrar* (*get_registrar)(UiEnginePluginRegistry* registry,
                                            const gchar* plugin_name);
};

// Transfer full. Asking records the plug-in's name with the registry.
UI_ENGINE_PUBLIC UiEnginePluginRegistrar* ui_engine_plugin_registry_get_registrar(
    UiEnginePluginRegistry* registry, const gchar* plugin_name);

// ---- View ----------------------------------------------------------------------------

#define UI_ENGINE_TYPE_VIEW (ui_engine_view_get_type())
UI_ENGINE_PUBLIC G_DECLARE_FINAL_TYPE(UiEngineView, ui_engine_view, UI_ENGINE, VIEW, GtkEventBox)

// Takes its own reference to `project`. The app starts once the view is realized.
UI_ENGINE_PUBLIC UiEngineView* ui_engine_view_new(UiEngineProject* project);

// Transfer none.
UI_ENGINE_PUBLIC UiEngineMessenger* ui_engine_view_get_messenger(UiEngineView* view);

// Whether a plug-in of this name asked the registry for its registrar.
UI_ENGINE_PUBLIC gboolean ui_engine_view_has_plugin(UiEngineView* view, const gchar* plugin_name);

G_END_DECLS
