/*
 * Suspends a coroutine and has a one-time GLib source resume it, either after a time span or right
 * after the current event.
 */
#include "async/delay.h"

#include "async/main_loop.h"

#include <glib.h>

namespace async {

void Delay::await_suspend(std::coroutine_handle<> coroutine) {
  // A span of 0 ms or -5 ms still goes through the main loop, so the coroutine is not resumed
  // inside this call.
  if (span_.count() <= 0) {
    resumeOnMain(coroutine);
    return;
  }
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(span_.count()),
      [](gpointer data) -> gboolean {
        std::coroutine_handle<>::from_address(data).resume();
        return G_SOURCE_REMOVE;
      },
      coroutine.address(), nullptr);
}

// Input comes at the default priority; this goes before it.
void AfterThisEvent::await_suspend(std::coroutine_handle<> coroutine) const {
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        std::coroutine_handle<>::from_address(data).resume();
        return G_SOURCE_REMOVE;
      },
      coroutine.address(), nullptr);
}

}  // namespace async
