#include "my_application.h"

#include "command_line.h"
#include "crayonia_config.h"
#include "desktop_look.h"
#include "platform_locale.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "process_setup.h"
#include "ui_engine/ui_engine.h"

#include <pango/pangocairo.h>

#include <string>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

struct _MyApplication {
  GtkApplication parent_instance;
  UiEngineProject* project;
  gboolean desktop_dark;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

static void register_plugins(UiEnginePluginRegistry* registry) {
  g_autoptr(UiEnginePluginRegistrar) url_launcher =
      ui_engine_plugin_registry_get_registrar(registry, URL_LAUNCHER_PLUGIN_NAME);
  url_launcher_plugin_register(url_launcher);
}

// The header bar is the better title bar everywhere except under X11 window managers
// other than GNOME Shell, whose own decorations look out of place around it.
static gboolean use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (g_strcmp0(wm_name, "GNOME Shell") != 0) return FALSE;
  }
#endif
  return TRUE;
}

// The window's icon comes from the icon theme, which then also finds the icons of a bundle or
// of a tree installed outside the desktop's data folders, and the app's own icons among its
// assets. Both folders are searched before the window is made: a folder added once the theme
// has been read (the header bar's close button reads it) has the theme read again.
static void add_own_icon_folders(UiEngineProject* project) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  g_autofree gchar* icons = ui_engine_default_icon_path();
  gtk_icon_theme_append_search_path(theme, icons);
  const std::string assets =
      std::string(ui_engine_project_get_data_path(project)) + "/" + CRAYONIA_ASSET_ICONS;
  gtk_icon_theme_append_search_path(theme, assets.c_str());
}

// Once the first frame is out: the window's icon (finding it and reading it at every size the
// window offers a desktop took some 15 ms of the 120 to that frame), and the heap's usual
// trimming.
static gboolean after_first_frame(gpointer window) {
  releaseStartHeap();
  gtk_window_set_default_icon_name(CRAYONIA_APP_ID);
  gtk_window_set_icon_name(GTK_WINDOW(window), CRAYONIA_APP_ID);
  g_object_unref(window);
  return G_SOURCE_REMOVE;
}

static gboolean on_first_draw(GtkWidget* window, cairo_t*, gpointer) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_draw), nullptr);
  g_idle_add(after_first_frame, g_object_ref(window));
  return FALSE;
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  make_toolkit_settings(self->desktop_dark);
  add_own_icon_folders(self->project);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  // The window's title names it to the desktop (its overview, task list, screen readers) also
  // where the header bar shows the app's screens instead.
  gtk_window_set_title(window, "Crayonia");
  if (use_header_bar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, "Crayonia");
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  }

  gtk_window_set_default_size(window, 1280, 720);
  // Every screen still works at this size; below it some would not.
  gtk_widget_set_size_request(GTK_WIDGET(window), 720, 540);
  g_signal_connect_after(window, "draw", G_CALLBACK(on_first_draw), nullptr);
  gtk_widget_show(GTK_WIDGET(window));

  UiEngineView* view = ui_engine_view_new(self->project);
  gtk_widget_show(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  register_plugins(UI_ENGINE_PLUGIN_REGISTRY(view));

  gtk_widget_grab_focus(GTK_WIDGET(view));
}

// What would load a module or start a thread while the app library loads, which either would
// wait for: the toolkit opens the program's own module as it starts, GIO loads its modules at
// its first use, Pango reads the font configuration on a thread it starts with its font map
// (made now, that reading also overlaps the rest of the start), the settings backend loads for
// the desktop's look, and the session bus is served by a thread of its own. The bus connects
// while the toolkit starts; registering the application then finds it connected.
static void prepare_toolkit(MyApplication* self) {
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        // The application holds the connection by now; a failure shows when it registers.
        g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, nullptr);
      },
      nullptr);
  gtk_init(nullptr, nullptr);
  g_vfs_get_default();
  pango_cairo_font_map_get_default();
  self->desktop_dark = desktop_asks_for_dark();
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  switch (runnerRequest(*arguments + 1)) {
    case RunnerRequest::Help:
      // Vietnamese only where the terminal can show it.
      g_print("%s", runnerHelp(g_get_charset(nullptr) ? ui_engine::platformLocale(g_getenv)
                                                      : std::string("en_US"))
                        .c_str());
      *exit_status = 0;
      return TRUE;
    case RunnerRequest::Version:
      g_print("%s\n", runnerVersion().c_str());
      *exit_status = 0;
      return TRUE;
    case RunnerRequest::Start:
      break;
  }
  // The first word is the program's own name; the app gets only what follows it.
  self->project = ui_engine_project_new();
  ui_engine_project_set_entry_arguments(self->project, *arguments + 1);
  prepare_toolkit(self);
  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_object(&self->project);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

// The app library loads on a thread of its own while the toolkit reads its theme (see
// prepare_toolkit for what must come first).
static void my_application_startup(GApplication* application) {
  ui_engine_project_preload_app(MY_APPLICATION(application)->project);
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

MyApplication* my_application_new() {
  auto* application =
      MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", CRAYONIA_APP_ID,
                                  "flags", G_APPLICATION_NON_UNIQUE, nullptr));
  // The app ships no resources: without a base path the toolkit does not look for menus in
  // them, nor add a resource folder to the icon search, where every icon theme folder (650 in
  // the fallback theme) was then looked up at the first icon.
  g_application_set_resource_base_path(G_APPLICATION(application), nullptr);
  return application;
}
