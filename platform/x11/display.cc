/*
 * Tests the display's backend so that only X11 displays are synced.
 */
#include "display.h"

#include <gdk/gdkx.h>

namespace x11 {

bool isX11(GdkDisplay* display) {
  return GDK_IS_X11_DISPLAY(display);
}

void waitForServer(GdkDisplay* display) {
  if (isX11(display)) gdk_display_sync(display);
}

}  // namespace x11
