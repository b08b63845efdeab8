// A worker lane: jobs that run off the UI thread one at a time, in the order they were handed
// in, e.g. every statement of one database connection.
#pragma once

#include "async/worker.h"

#include <glib.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace async {

class SerialWorker {
 public:
  SerialWorker();
  // Waits for the jobs already handed in.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // `auto rows = co_await lane.run([] { return readRows(); });` The job is handed in when the
  // awaiting coroutine reaches the co_await; the coroutine resumes on the main loop.
  template <typename F>
  WorkerJob<std::decay_t<F>> run(F&& job) {
    return WorkerJob<std::decay_t<F>>(std::forward<F>(job), this);
  }

  void post(std::function<void()> job);

 private:
  GThreadPool* pool_;
};

}  // namespace async
