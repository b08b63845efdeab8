/*
 * Implements the GTK widget that an app's interface is shown in. Realizing it queues startApp,
 * which takes the entry set on the view or loads the project's library, then calls the entry with
 * the view's ViewHost; a failure puts a label in the app's place. Signals of the enclosing window
 * end in updateLifecycle, which turns the window's state into the host's lifecycle. Plug-ins get
 * registrars that share the view's messenger. A view must come from ui_engine_view_new, since the
 * host is made there and not in init.
 */
#include "ui_engine/ui_engine.h"

#include "app_loader.h"
#include "lifecycle.h"
#include "plugin_registrar_private.h"
#include "project_private.h"
#include "view_host.h"

struct _UiEngineView {
  GtkEventBox parent_instance;
  UiEngineProject* project;
  UiEngineMessenger* messenger;
  GHashTable* plugins;  // names of the plug-ins that asked for a registrar
  ui_engine::ViewHost* host;
  GtkWindow* toplevel;        // weak; the window whose state drives the lifecycle
  ui_engine::AppEntry entry;  // run instead of the project's library when set
  // Id of the queued startApp, 0 when none is queued.
  guint start_source;
  // Set as soon as startApp runs, so a failed start is not tried again when the widget is realized
  // once more.
  gboolean started;
};

static void ui_engine_view_registry_init(UiEnginePluginRegistryInterface* iface);

G_DEFINE_TYPE_WITH_CODE(UiEngineView, ui_engine_view, GTK_TYPE_EVENT_BOX,
                        G_IMPLEMENT_INTERFACE(UI_ENGINE_TYPE_PLUGIN_REGISTRY,
                                              ui_engine_view_registry_init))

namespace {

void showFailure(UiEngineView* self, const std::string& reason) {
  g_warning("Crayonia could not start: %s", reason.c_str());
  GtkWidget* label = gtk_label_new(nullptr);
  // The reason is escaped because it can hold characters such as an ampersand, which would break
  // the markup.
  g_autofree gchar* markup =
      g_markup_printf_escaped("<big><b>Crayonia could not start</b></big>\n\n%s", reason.c_str());
  gtk_label_set_markup(GTK_LABEL(label), markup);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_widget_set_name(label, "ui-engine-failure");
  gtk_widget_set_margin_start(label, 48);
  gtk_widget_set_margin_end(label, 48);
  gtk_widget_show(label);
  self->host->setContent(label);
}

gboolean startApp(gpointer data) {
  auto* self = UI_ENGINE_VIEW(data);
  // The source ends when this function returns, so its id is cleared first; ui_engine_view_destroy
  // would otherwise remove an id that is no longer valid.
  self->start_source = 0;
  self->started = TRUE;
  ui_engine::LoadedApp app{self->entry, {}};
  if (!app.entry) {
    ui_engine_project_wait_for_preload(self->project);
    app = ui_engine::loadApp(ui_engine_project_get_app_library_path(self->project));
  }
  if (!app.entry) {
    showFailure(self, app.error);
    return G_SOURCE_REMOVE;
  }
  // GLib calls this function from C code, which an exception must not cross, so failures end here
  // and are shown instead.
  try {
    app.entry(self->host);
  } catch (const std::exception& error) {
    showFailure(self, std::string("The app stopped at start: ") + error.what());
  } catch (...) {
    showFailure(self, "The app stopped at start with an unknown failure");
  }
  return G_SOURCE_REMOVE;
}

// Works from the window's present state and not from the signal that came, so the order of signals
// does not matter. A mapped window with no state flags counts as shown; with the iconified flag
// the mask leaves a non-zero value and shown becomes false. Without a mapped window both values
// stay false.
void updateLifecycle(UiEngineView* self) {
  GtkWindow* window = self->toplevel;
  bool shown = false;
  bool focused = false;
  if (window && gtk_widget_get_mapped(GTK_WIDGET(window))) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    GdkWindowState state = surface ? gdk_window_get_state(surface) : GdkWindowState(0);
    shown = !(state & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN));
    focused = gtk_window_is_active(window);
  }
  self->host->moveTo(ui_engine::lifecycleFor(shown, focused));
}

void onToplevelChanged(GObject*, GParamSpec*, gpointer data) {
  updateLifecycle(UI_ENGINE_VIEW(data));
}

gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer data) {
  updateLifecycle(UI_ENGINE_VIEW(data));
  // FALSE lets the window's other handlers see the event too.
  return FALSE;
}

void onMapChanged(GtkWidget*, gpointer data) {
  updateLifecycle(UI_ENGINE_VIEW(data));
}

// Undoes what onHierarchyChanged set up. The handlers carry a bare pointer to the view, so they
// must be gone before the view is; matching on that pointer removes all four at once. If the
// window went away first, the weak pointer has already set toplevel to NULL.
void forgetToplevel(UiEngineView* self) {
  if (!self->toplevel) return;
  g_signal_handlers_disconnect_by_data(self->toplevel, self);
  g_object_remove_weak_pointer(G_OBJECT(self->toplevel),
                               reinterpret_cast<gpointer*>(&self->toplevel));
  self->toplevel = nullptr;
}

void onHierarchyChanged(GtkWidget* widget, GtkWidget*, gpointer) {
  auto* self = UI_ENGINE_VIEW(widget);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  // gtk_widget_get_toplevel returns the topmost ancestor even when that is not a window, as while
  // the view sits in a container not yet placed in one.
  GtkWindow* window = GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  // A move inside the same window keeps the handlers; connecting again would run each of them
  // twice.
  if (window == self->toplevel) return;
  forgetToplevel(self);
  if (window) {
    self->toplevel = window;
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&self->toplevel));
    g_signal_connect(window, "notify::is-active", G_CALLBACK(onToplevelChanged), self);
    g_signal_connect(window, "window-state-event", G_CALLBACK(onWindowState), self);
    g_signal_connect(window, "map", G_CALLBACK(onMapChanged), self);
    g_signal_connect(window, "unmap", G_CALLBACK(onMapChanged), self);
  }
  updateLifecycle(self);
}

// The desktop has no screen orientation to lock, so orientation requests succeed as no-ops.
void answerSystemMessage(UiEngineMessage* message, gpointer) {
  if (g_strcmp0(ui_engine_message_get_method(message), "setPreferredOrientations") == 0) {
    ui_engine_message_reply(message, nullptr);
  } else {
    ui_engine_message_reply_unknown(message);
  }
}

}  // namespace

// Each call makes a new registrar, while the set keeps one entry per name: adding a name again
// frees the older copy.
static UiEnginePluginRegistrar* ui_engine_view_get_registrar(UiEnginePluginRegistry* registry,
                                                             const gchar* plugin_name) {
  auto* self = UI_ENGINE_VIEW(registry);
  g_hash_table_add(self->plugins, g_strdup(plugin_name));
  return ui_engine_plugin_registrar_new(plugin_name, self->messenger, GTK_WIDGET(self));
}

static void ui_engine_view_registry_init(UiEnginePluginRegistryInterface* iface) {
  iface->get_registrar = ui_engine_view_get_registrar;
}

static void ui_engine_view_realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(ui_engine_view_parent_class)->realize(widget);
  auto* self = UI_ENGINE_VIEW(widget);
  // Ahead of drawing, so the app's first screen is in the window's first frame.
  if (!self->started && self->start_source == 0) {
    // The source holds no reference to the view, which is why ui_engine_view_destroy removes it.
    self->start_source = g_idle_add_full(G_PRIORITY_HIGH, startApp, self, nullptr);
  }
}

static void ui_engine_view_grab_focus(GtkWidget* widget) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  // The app's widgets are offered the focus first; the view takes it when there is no content or
  // the content refuses.
  if (child && gtk_widget_child_focus(child, GTK_DIR_TAB_FORWARD)) return;
  GTK_WIDGET_CLASS(ui_engine_view_parent_class)->grab_focus(widget);
}

// Focus moves through the app's widgets in the direction asked, and on out of the view when
// they are done. The view takes the focus itself only when the app has nothing that can.
static gboolean ui_engine_view_focus(GtkWidget* widget, GtkDirectionType direction) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  if (child && gtk_widget_child_focus(child, direction)) return TRUE;
  // Here the content has refused the focus or there is none. If the view or something in it had
  // the focus, the focus is on its way out, and FALSE lets GTK go on to the next widget; taking it
  // here would trap it.
  const bool leaving = gtk_widget_is_focus(widget) ||
                       gtk_container_get_focus_child(GTK_CONTAINER(widget)) != nullptr;
  if (leaving || !gtk_widget_get_can_focus(widget)) return FALSE;
  GTK_WIDGET_CLASS(ui_engine_view_parent_class)->grab_focus(widget);
  return TRUE;
}

static void ui_engine_view_destroy(GtkWidget* widget) {
  auto* self = UI_ENGINE_VIEW(widget);
  if (self->start_source) {
    g_source_remove(self->start_source);
    self->start_source = 0;
  }
  // Done before the move to Detached, so that no later window signal can move the lifecycle on
  // from there.
  forgetToplevel(self);
  if (self->host) {
    self->host->moveTo(ui_engine::LifecycleState::Detached);
    // The app owns its root widget; give it back instead of destroying it.
    self->host->setContent(nullptr);
  }
  GTK_WIDGET_CLASS(ui_engine_view_parent_class)->destroy(widget);
}

static void ui_engine_view_dispose(GObject* object) {
  auto* self = UI_ENGINE_VIEW(object);
  // Handlers may hold registrars, which hold the messenger: drop them to break the cycle.
  if (self->messenger) g_object_run_dispose(G_OBJECT(self->messenger));
  // g_clear_object also sets the field to NULL, so a second dispose finds nothing to release.
  g_clear_object(&self->messenger);
  g_clear_object(&self->project);
  G_OBJECT_CLASS(ui_engine_view_parent_class)->dispose(object);
}

static void ui_engine_view_finalize(GObject* object) {
  auto* self = UI_ENGINE_VIEW(object);
  delete self->host;
  g_hash_table_unref(self->plugins);
  G_OBJECT_CLASS(ui_engine_view_parent_class)->finalize(object);
}

static void ui_engine_view_class_init(UiEngineViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = ui_engine_view_dispose;
  G_OBJECT_CLASS(klass)->finalize = ui_engine_view_finalize;
  GTK_WIDGET_CLASS(klass)->realize = ui_engine_view_realize;
  GTK_WIDGET_CLASS(klass)->grab_focus = ui_engine_view_grab_focus;
  GTK_WIDGET_CLASS(klass)->focus = ui_engine_view_focus;
  GTK_WIDGET_CLASS(klass)->destroy = ui_engine_view_destroy;
  gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), ATK_ROLE_FILLER);
}

static void ui_engine_view_init(UiEngineView* self) {
  self->plugins = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
  self->messenger = UI_ENGINE_MESSENGER(g_object_new(UI_ENGINE_TYPE_MESSENGER, nullptr));
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(self), FALSE);
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
  gtk_widget_set_hexpand(GTK_WIDGET(self), TRUE);
  gtk_widget_set_vexpand(GTK_WIDGET(self), TRUE);
  g_signal_connect(self, "hierarchy-changed", G_CALLBACK(onHierarchyChanged), nullptr);
  ui_engine_messenger_set_handler(self->messenger, ui_engine::kSystemChannel, answerSystemMessage,
                                  nullptr, nullptr);
}

// The host copies the arguments and the data path here, so later changes to them in the project do
// not reach this view. The library path is read in startApp and can still change until then.
UiEngineView* ui_engine_view_new(UiEngineProject* project) {
  g_return_val_if_fail(UI_ENGINE_IS_PROJECT(project), nullptr);
  auto* self = UI_ENGINE_VIEW(g_object_new(UI_ENGINE_TYPE_VIEW, nullptr));
  self->project = UI_ENGINE_PROJECT(g_object_ref(project));
  self->host = new ui_engine::ViewHost(GTK_WIDGET(self), self->messenger,
                                       ui_engine_project_get_entry_arguments(project),
                                       ui_engine_project_get_data_path(project));
  return self;
}

UiEngineView* ui_engine::createViewForEntry(UiEngineProject* project, AppEntry entry) {
  UiEngineView* view = ui_engine_view_new(project);
  // Early enough, since the app starts from an idle callback after realize and not in
  // ui_engine_view_new.
  if (view) view->entry = entry;
  return view;
}

UiEngineMessenger* ui_engine_view_get_messenger(UiEngineView* self) {
  g_return_val_if_fail(UI_ENGINE_IS_VIEW(self), nullptr);
  return self->messenger;
}

gboolean ui_engine_view_has_plugin(UiEngineView* self, const gchar* plugin_name) {
  g_return_val_if_fail(UI_ENGINE_IS_VIEW(self), FALSE);
  return g_hash_table_contains(self->plugins, plugin_name);
}
