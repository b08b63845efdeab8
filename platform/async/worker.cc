#include "async/worker.h"

#include <glib.h>

#include <memory>

namespace async::detail {
namespace {

using Job = std::function<void()>;

void runJob(gpointer data, gpointer) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  (*job)();
}

// One pool for the whole process, created at first use and kept until exit.
GThreadPool* pool() {
  static GThreadPool* instance =
      g_thread_pool_new(runJob, nullptr, static_cast<gint>(g_get_num_processors()), FALSE, nullptr);
  return instance;
}

}  // namespace

void runOnWorker(std::function<void()> job) {
  g_thread_pool_push(pool(), new Job(std::move(job)), nullptr);
}

}  // namespace async::detail
