// Awaiting a job on a worker thread.
//
// The job must not touch widgets, observables or anything else of the UI thread; its
// result (or exception) is handed back and the awaiting coroutine resumes on the main loop.
#pragma once

#include "async/main_loop.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

namespace async {

class SerialWorker;

namespace detail {

// Runs `job` on the process's worker pool (created at first use, one thread per core).
void runOnWorker(std::function<void()> job);
// Runs `job` on `lane` after every job handed to it before.
void runInLane(SerialWorker& lane, std::function<void()> job);

}  // namespace detail

template <typename F>
class WorkerJob {
 public:
  using Result = std::invoke_result_t<F&>;

  // Without a lane the job runs on the process's worker pool.
  explicit WorkerJob(F job, SerialWorker* lane = nullptr) : job_(std::move(job)), lane_(lane) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine) {
    std::function<void()> work = [this, coroutine] {
      try {
        if constexpr (std::is_void_v<Result>) {
          job_();
          outcome_.template emplace<1>();
        } else {
          outcome_.template emplace<1>(job_());
        }
      } catch (...) {
        outcome_.template emplace<2>(std::current_exception());
      }
      resumeOnMain(coroutine);
    };
    if (lane_) {
      detail::runInLane(*lane_, std::move(work));
    } else {
      detail::runOnWorker(std::move(work));
    }
  }
  Result await_resume() {
    if (outcome_.index() == 2) std::rethrow_exception(std::get<2>(outcome_));
    if constexpr (!std::is_void_v<Result>) return std::move(std::get<1>(outcome_));
  }

 private:
  using Stored = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
  F job_;
  SerialWorker* lane_;
  std::variant<std::monostate, Stored, std::exception_ptr> outcome_;
};

// `auto pixels = co_await onWorker([bytes] { return decode(bytes); });`
template <typename F>
WorkerJob<std::decay_t<F>> onWorker(F&& job) {
  return WorkerJob<std::decay_t<F>>(std::forward<F>(job));
}

}  // namespace async
