#include "process_setup.h"

#include <glib.h>
#include <malloc.h>

void prepareProcess() {
  g_setenv("GDK_GL", "disable", FALSE);
  // A fixed threshold: glibc would otherwise raise it after the first large free, and keep
  // later pictures in a heap that seldom shrinks.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 2);
}
