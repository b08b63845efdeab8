// Where a GDK window lies within the native (X11) window that holds it.
#pragma once

#include <gdk/gdk.h>

namespace x11 {

// The native window that holds `window` (itself when it is native), with the position of
// `window` in it, in logical pixels; null when it has none.
GdkWindow* nativeHolder(GdkWindow* window, int& x, int& y);

}  // namespace x11
