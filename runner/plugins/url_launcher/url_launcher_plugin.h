// Native half of the URL-opening plug-in: opens addresses with the desktop's default
// handler on behalf of the app.
#pragma once

#include "ui_engine/ui_engine.h"

G_BEGIN_DECLS

#define URL_LAUNCHER_PUBLIC __attribute__((visibility("default")))

// The name the plug-in registers under, and the channel it answers.
#define URL_LAUNCHER_PLUGIN_NAME "UrlLauncherPlugin"
#define URL_LAUNCHER_CHANNEL "crayonia/url_launcher"

// Messages on the channel:
//   "canLaunch" (s address) -> b: whether the desktop has a handler for the address's scheme
//   "launch"    (s address) -> b: whether the handler was started
// A malformed message gets the error "bad-arguments"; another method "unknown-method".
URL_LAUNCHER_PUBLIC void url_launcher_plugin_register(UiEnginePluginRegistrar* registrar);

G_END_DECLS
