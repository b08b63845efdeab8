/*
 * Checks that `onWorker` runs a job on another thread and brings its result or its exception back
 * to the awaiting task on the main thread. The test bodies run on the main thread and turn its
 * loop until the task sets `done`.
 */
#include "async/worker.h"
#include "async/spawn.h"
#include "main_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using async::onWorker;
using async::spawn;
using async::Task;
using testing_support::runUntil;

TEST(Worker, JobRunsOffTheMainThreadAndResumesOnIt) {
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id jobThread;
  std::thread::id resumedOn;
  int result = 0;
  bool done = false;

  spawn([](std::thread::id& jobThread, std::thread::id& resumedOn, int& result,
           bool& done) -> Task<void> {
    // The job writes through a reference into the test's locals, which is sound because the task
    // stays suspended until the job has ended.
    result = co_await onWorker([&jobThread] {
      jobThread = std::this_thread::get_id();
      return 6 * 7;
    });
    resumedOn = std::this_thread::get_id();
    done = true;
  }(jobThread, resumedOn, result, done));

  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(result, 42);
  EXPECT_NE(jobThread, main);
  // Code after the `co_await` may touch main-thread state again without locking.
  EXPECT_EQ(resumedOn, main);
}

TEST(Worker, JobFailureIsRethrownInTheAwaitingTask) {
  std::string failure;
  bool done = false;
  spawn([](std::string& failure, bool& done) -> Task<void> {
    try {
      // The job throws on the worker thread, yet the handler around the `co_await` catches it with
      // its type and message kept.
      co_await onWorker([] { throw std::runtime_error("corrupt picture"); });
    } catch (const std::runtime_error& error) {
      failure = error.what();
    }
    done = true;
  }(failure, done));

  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(failure, "corrupt picture");
}

}  // namespace
