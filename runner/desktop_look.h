// The desktop's light or dark look, known before GTK reads its theme.
#pragma once

#include <glib.h>

// Whether the desktop's colour-scheme key asks applications for a dark look. Reading it loads
// the settings backend, a module: ask before the app library loads on its thread.
gboolean desktop_asks_for_dark();

// Makes GTK's settings, which read its theme. With `dark` the theme's dark variant is read
// first: read light and switched by the app, the theme was parsed twice before the first frame.
void make_toolkit_settings(gboolean dark);
