// What the code that runs only on X11 asks of the display it is on. Elsewhere (Wayland) the
// toolkit's own paths are taken: input through its events, drawing at its frame clock.
#pragma once

#include <gdk/gdk.h>

namespace x11 {

bool isX11(GdkDisplay* display);

// Waits until an X server has handled every request sent so far: cairo hands it pictures
// through shared-memory buffers that it takes back only then. Nothing to wait for elsewhere.
void waitForServer(GdkDisplay* display);

}  // namespace x11
