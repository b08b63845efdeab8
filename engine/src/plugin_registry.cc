/*
 * Implements the plug-in registry interface and the registrar objects it hands out. A registry
 * call goes to the implementing type, while a registrar ties a plug-in's name to a messenger and a
 * view. The registrar owns a reference to the messenger but only watches the view, so a plug-in
 * may keep its registrar after the view is gone.
 */
#include "ui_engine/ui_engine.h"

#include "plugin_registrar_private.h"

// ---- Registry interface --------------------------------------------------------------

G_DEFINE_INTERFACE(UiEnginePluginRegistry, ui_engine_plugin_registry, G_TYPE_OBJECT)

static void ui_engine_plugin_registry_default_init(UiEnginePluginRegistryInterface*) {}

UiEnginePluginRegistrar* ui_engine_plugin_registry_get_registrar(UiEnginePluginRegistry* self,
                                                                 const gchar* plugin_name) {
  g_return_val_if_fail(UI_ENGINE_IS_PLUGIN_REGISTRY(self), nullptr);
  g_return_val_if_fail(plugin_name != nullptr, nullptr);
  // The interface supplies no default, so an implementing type must set get_registrar. The
  // reference it returns passes on to the caller.
  return UI_ENGINE_PLUGIN_REGISTRY_GET_IFACE(self)->get_registrar(self, plugin_name);
}

// ---- Registrar -----------------------------------------------------------------------

struct _UiEnginePluginRegistrar {
  GObject parent_instance;
  gchar* name;
  UiEngineMessenger* messenger;  // strong
  GtkWidget* view;               // weak
};

G_DEFINE_TYPE(UiEnginePluginRegistrar, ui_engine_plugin_registrar, G_TYPE_OBJECT)

static void ui_engine_plugin_registrar_dispose(GObject* object) {
  UiEnginePluginRegistrar* self = UI_ENGINE_PLUGIN_REGISTRAR(object);
  // If the view went first, GObject has already cleared this field and there is nothing to
  // unregister. Otherwise the registration must go, or the view's end would later write into this
  // object's freed memory.
  if (self->view) {
    g_object_remove_weak_pointer(G_OBJECT(self->view), reinterpret_cast<gpointer*>(&self->view));
    self->view = nullptr;
  }
  // Clearing the field lets dispose run again without a second unref.
  g_clear_object(&self->messenger);
  G_OBJECT_CLASS(ui_engine_plugin_registrar_parent_class)->dispose(object);
}

static void ui_engine_plugin_registrar_finalize(GObject* object) {
  // Kept until finalize, so the name can still be read after dispose.
  g_free(UI_ENGINE_PLUGIN_REGISTRAR(object)->name);
  G_OBJECT_CLASS(ui_engine_plugin_registrar_parent_class)->finalize(object);
}

static void ui_engine_plugin_registrar_class_init(UiEnginePluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = ui_engine_plugin_registrar_dispose;
  G_OBJECT_CLASS(klass)->finalize = ui_engine_plugin_registrar_finalize;
}

static void ui_engine_plugin_registrar_init(UiEnginePluginRegistrar*) {}

UiEnginePluginRegistrar* ui_engine_plugin_registrar_new(const gchar* name,
                                                        UiEngineMessenger* messenger,
                                                        GtkWidget* view) {
  auto* self = UI_ENGINE_PLUGIN_REGISTRAR(g_object_new(UI_ENGINE_TYPE_PLUGIN_REGISTRAR, nullptr));
  self->name = g_strdup(name);
  self->messenger = UI_ENGINE_MESSENGER(g_object_ref(messenger));
  self->view = view;
  // Registers the field's address, so GObject sets it to null when the view is disposed. This
  // needs a live, non-null view.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view));
  return self;
}

const gchar* ui_engine_plugin_registrar_get_name(UiEnginePluginRegistrar* self) {
  g_return_val_if_fail(UI_ENGINE_IS_PLUGIN_REGISTRAR(self), nullptr);
  return self->name;
}

UiEngineMessenger* ui_engine_plugin_registrar_get_messenger(UiEnginePluginRegistrar* self) {
  g_return_val_if_fail(UI_ENGINE_IS_PLUGIN_REGISTRAR(self), nullptr);
  return self->messenger;
}

GtkWidget* ui_engine_plugin_registrar_get_view(UiEnginePluginRegistrar* self) {
  g_return_val_if_fail(UI_ENGINE_IS_PLUGIN_REGISTRAR(self), nullptr);
  // Borrowed and possibly null, so callers should ask again at each use instead of storing the
  // pointer.
  return self->view;
}
