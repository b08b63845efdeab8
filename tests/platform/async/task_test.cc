/*
 * Checks how coroutine tasks start, suspend, pass on values and exceptions, and end, all on the
 * main loop. Tasks are handed to `spawn`, and `runUntil` turns the loop until a flag, a count or a
 * log record shows that the work is over. The coroutine lambdas get their state as parameters
 * instead of captures: the lambda object is a temporary that dies after the `spawn` statement,
 * while parameters live in the coroutine frame.
 */
#include "async/task.h"
#include "async/delay.h"
#include "async/main_loop.h"
#include "async/spawn.h"
#include "log/developer_log.h"
#include "main_loop.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using async::delay;
using async::spawn;
using async::Task;
using testing_support::runUntil;

// The zero delay forces a real suspension, so 21 reaches the awaiting task through a later
// resumption and not through a plain nested call.
Task<int> answer() {
  co_await delay(0ms);
  co_return 21;
}

Task<int> doubled() {
  int value = co_await answer();
  co_return value * 2;
}

// `why` is taken by value because it is read after the suspension, when the caller's argument may
// be gone.
Task<int> failsAfterYield(std::string why) {
  co_await delay(0ms);
  throw std::runtime_error(why);
}

TEST(Task, ValuesAndFailuresTravelUpTheChain) {
  int value = 0;
  std::string failure;
  bool done = false;
  spawn([](int& value, std::string& failure, bool& done) -> Task<void> {
    // Two levels of awaiting: `answer` gives 21 and `doubled` makes it 42.
    value = co_await doubled();
    try {
      co_await failsAfterYield("no page");
    } catch (const std::runtime_error& error) {
      failure = error.what();
    }
    done = true;
  }(value, failure, done));

  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(failure, "no page");
}

TEST(Task, ZeroDelayLetsWaitingWorkRunFirst) {
  std::vector<std::string> order;
  // Queued before the task is spawned, so it stands ahead of the task's resumption in the main
  // loop.
  async::postToMain([&] { order.push_back("queued before"); });
  spawn([](std::vector<std::string>& order) -> Task<void> {
    order.push_back("started");
    co_await delay(0ms);
    order.push_back("resumed");
  }(order));

  // A spawned task runs at once up to its first suspension.
  ASSERT_EQ(order, std::vector<std::string>{"started"});
  ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"started", "queued before", "resumed"}));
}

TEST(Task, ShorterDelaysFinishFirst) {
  std::vector<int> finished;
  // Started in the order 40, 5, 20, so finishing as 5, 20, 40 cannot come from the starting order.
  for (int span : {40, 5, 20}) {
    spawn([](int span, std::vector<int>& finished) -> Task<void> {
      co_await delay(std::chrono::milliseconds(span));
      finished.push_back(span);
    }(span, finished));
  }
  ASSERT_TRUE(runUntil([&] { return finished.size() == 3; }));
  EXPECT_EQ(finished, (std::vector<int>{5, 20, 40}));
}

TEST(Spawn, UncaughtFailuresReachTheDeveloperLog) {
  std::vector<devlog::Record> records;
  devlog::ScopedSink sink([&](const devlog::Record& record) { records.push_back(record); });

  // Nothing awaits this task, so its exception has no caller to go to and must turn up in the
  // sink.
  spawn(failsAfterYield("Could not launch https://example.invalid/"));

  ASSERT_TRUE(runUntil([&] { return !records.empty(); }));
  EXPECT_EQ(devlog::format(records[0]),
            "Error: UncaughtErrorHandler: Could not launch https://example.invalid/");
}

// Something that starts work and may be gone before the work ends.
struct Starter : std::enable_shared_from_this<Starter> {
  bool finished = false;
  // `shared_from_this` needs the object to be owned by a `shared_ptr` already, as `make_shared`
  // provides in the test below.
  void start() { spawn(work(shared_from_this())); }
  // Static with an owning parameter: the frame holds `self` across the delay. A member coroutine
  // would keep only a bare `this`.
  static Task<void> work(std::shared_ptr<Starter> self) {
    co_await delay(10ms);
    self->finished = true;
  }
};

TEST(Spawn, WorkWhoseStarterIsGoneRunsToItsEnd) {
  auto starter = std::make_shared<Starter>();
  std::weak_ptr<Starter> watch = starter;
  starter->start();
  // Drops the test's only owning reference; from here the coroutine frame alone keeps the object.
  starter.reset();

  ASSERT_FALSE(watch.expired()) << "the running work keeps its starter alive";
  // Expiry shows that the frame, and `self` with it, was released after the delay.
  ASSERT_TRUE(runUntil([&] { return watch.expired(); }));
}

TEST(Spawn, UnstartedTaskIsDestroyedWithoutRunning) {
  bool ran = false;
  {
    Task<void> never = [](bool& ran) -> Task<void> {
      ran = true;
      co_return;
    }(ran);
  }
  EXPECT_FALSE(ran) << "tasks start only when awaited or spawned";
}

}  // namespace
