#include "main_loop.h"

#include <glib.h>

namespace testing_support {

bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const gint64 end = g_get_monotonic_time() + deadline.count() * 1000;
  // A short heartbeat so a condition that turns true without an event is still seen.
  guint heartbeat =
      g_timeout_add(5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = condition();
  while (!held && g_get_monotonic_time() < end) {
    g_main_context_iteration(nullptr, TRUE);
    held = condition();
  }
  g_source_remove(heartbeat);
  return held;
}

void drainPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace testing_support
