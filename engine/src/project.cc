/*
 * Holds what a view needs to start an app: its arguments, the path of its library and the path of
 * its data. Both paths start from defaultLayout for the executable's directory and can be replaced
 * through setters. The strings belong to the project, so getters hand out borrowed pointers that
 * the matching setter frees. Loading the library can be started early with
 * ui_engine_project_preload_app, which uses the path set at that moment.
 */
#include "ui_engine/ui_engine.h"

#include "app_loader.h"
#include "default_locations.h"
#include "project_private.h"

struct _UiEngineProject {
  GObject parent_instance;
  // NULL-terminated and never NULL itself: init and the setter put an empty array where there are
  // no arguments.
  gchar** entry_arguments;
  gchar* app_library_path;
  gchar* data_path;
  // NULL until a preload is asked for, then kept until finalize.
  ui_engine::AppPreload* preload;
};

G_DEFINE_TYPE(UiEngineProject, ui_engine_project, G_TYPE_OBJECT)

static void ui_engine_project_finalize(GObject* object) {
  UiEngineProject* self = UI_ENGINE_PROJECT(object);
  delete self->preload;
  g_strfreev(self->entry_arguments);
  g_free(self->app_library_path);
  g_free(self->data_path);
  G_OBJECT_CLASS(ui_engine_project_parent_class)->finalize(object);
}

static void ui_engine_project_class_init(UiEngineProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ui_engine_project_finalize;
}

static void ui_engine_project_init(UiEngineProject* self) {
  self->entry_arguments = g_new0(gchar*, 1);
  const ui_engine::Layout layout =
      ui_engine::defaultLayout(ui_engine::executableDirectory(), UI_ENGINE_PACKAGE);
  self->app_library_path = g_strdup(layout.appLibrary.c_str());
  self->data_path = g_strdup(layout.data.c_str());
}

UiEngineProject* ui_engine_project_new(void) {
  return UI_ENGINE_PROJECT(g_object_new(UI_ENGINE_TYPE_PROJECT, nullptr));
}

void ui_engine_project_set_entry_arguments(UiEngineProject* self, char** arguments) {
  g_return_if_fail(UI_ENGINE_IS_PROJECT(self));
  g_strfreev(self->entry_arguments);
  self->entry_arguments = arguments ? g_strdupv(arguments) : g_new0(gchar*, 1);
}

gchar** ui_engine_project_get_entry_arguments(UiEngineProject* self) {
  g_return_val_if_fail(UI_ENGINE_IS_PROJECT(self), nullptr);
  return self->entry_arguments;
}

const gchar* ui_engine_project_get_app_library_path(UiEngineProject* self) {
  g_return_val_if_fail(UI_ENGINE_IS_PROJECT(self), nullptr);
  return self->app_library_path;
}

void ui_engine_project_set_app_library_path(UiEngineProject* self, const gchar* path) {
  g_return_if_fail(UI_ENGINE_IS_PROJECT(self));
  g_free(self->app_library_path);
  // g_strdup gives NULL for NULL, so a NULL path clears the value and does not bring the default
  // back.
  self->app_library_path = g_strdup(path);
}

const gchar* ui_engine_project_get_data_path(UiEngineProject* self) {
  g_return_val_if_fail(UI_ENGINE_IS_PROJECT(self), nullptr);
  return self->data_path;
}

void ui_engine_project_set_data_path(UiEngineProject* self, const gchar* path) {
  g_return_if_fail(UI_ENGINE_IS_PROJECT(self));
  g_free(self->data_path);
  self->data_path = g_strdup(path);
}

void ui_engine_project_preload_app(UiEngineProject* self) {
  g_return_if_fail(UI_ENGINE_IS_PROJECT(self));
  // A second call does nothing, even when the library path has changed since the first.
  if (!self->preload) self->preload = new ui_engine::AppPreload(self->app_library_path);
}

void ui_engine_project_wait_for_preload(UiEngineProject* self) {
  if (self->preload) self->preload->wait();
}

gchar* ui_engine_default_icon_path(void) {
  // A new string at each call, which the caller frees with g_free.
  return g_strdup(
      ui_engine::defaultLayout(ui_engine::executableDirectory(), UI_ENGINE_PACKAGE).icons.c_str());
}
