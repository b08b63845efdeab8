/*
 * Queues a function or a suspended coroutine as a one-time source on the default main context, at
 * the priority of ordinary events.
 */
#include "async/main_loop.h"

#include <glib.h>

#include <memory>

namespace async {

void postToMain(std::function<void()> work) {
  using Work = std::function<void()>;
  GSource* source = g_idle_source_new();
  // An idle source starts at a lower priority, where it would wait until ordinary events are
  // handled.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<Work*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
  g_source_attach(source, g_main_context_default());
  // The context holds its own reference once the source is attached, and the Work is freed with
  // the source.
  g_source_unref(source);
}

void resumeOnMain(std::coroutine_handle<> coroutine) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        std::coroutine_handle<>::from_address(data).resume();
        return G_SOURCE_REMOVE;
      },
      coroutine.address(), nullptr);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace async
