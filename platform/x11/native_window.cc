/*
 * Climbs from a window through its parents, adding up their offsets, until one is native or none
 * is left.
 */
#include "native_window.h"

namespace x11 {

GdkWindow* nativeHolder(GdkWindow* window, int& x, int& y) {
  x = 0;
  y = 0;
  while (window && !gdk_window_has_native(window)) {
    int dx = 0;
    int dy = 0;
    gdk_window_get_position(window, &dx, &dy);
    x += dx;
    y += dy;
    window = gdk_window_get_parent(window);
  }
  return window;
}

}  // namespace x11
