#include "async/serial_worker.h"

#include <memory>

namespace async {
namespace {

using Job = std::function<void()>;

void runJob(gpointer data, gpointer) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  (*job)();
}

}  // namespace

// A pool of at most one thread takes its jobs strictly in order; it borrows a thread of
// GLib's shared pool rather than keeping one of its own while idle.
SerialWorker::SerialWorker() : pool_(g_thread_pool_new(runJob, nullptr, 1, FALSE, nullptr)) {}

SerialWorker::~SerialWorker() {
  g_thread_pool_free(pool_, FALSE, TRUE);
}

void SerialWorker::post(std::function<void()> job) {
  g_thread_pool_push(pool_, new Job(std::move(job)), nullptr);
}

namespace detail {

void runInLane(SerialWorker& lane, std::function<void()> job) {
  lane.post(std::move(job));
}

}  // namespace detail
}  // namespace async
