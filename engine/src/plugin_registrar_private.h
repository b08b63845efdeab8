#pragma once

#include "ui_engine/ui_engine.h"

// Transfer full; keeps a weak reference to `view`.
UiEnginePluginRegistrar* ui_engine_plugin_registrar_new(const gchar* name,
                                                        UiEngineMessenger* messenger,
                                                        GtkWidget* view);
