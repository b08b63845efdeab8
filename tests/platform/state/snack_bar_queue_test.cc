#include "state/snack_bar_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using state::ManualClock;
using state::SnackBar;
using state::SnackBarQueue;

SnackBar bar(std::string message) {
  return {std::move(message), "dialog-error-symbolic", {}};
}

std::string showing(const SnackBarQueue& queue) {
  return queue.current() ? queue.current()->message : "(none)";
}

TEST(SnackBarQueue, BarsFollowEachOtherInCallOrderTwoSecondsEach) {
  ManualClock clock;
  SnackBarQueue queue(clock);
  EXPECT_FALSE(queue.isShowingOrWaiting());

  queue.show(bar("first"));
  queue.show(bar("second"));
  queue.show(bar("third"));

  struct Step {
    std::chrono::milliseconds advance;
    const char* expected;
  };
  const Step steps[] = {{0ms, "first"},     {1999ms, "first"}, {1ms, "second"},
                        {1999ms, "second"}, {1ms, "third"},    {2000ms, "(none)"}};
  for (const Step& step : steps) {
    clock.advance(step.advance);
    EXPECT_EQ(showing(queue), step.expected) << "at " << clock.now().count() << " ms";
  }
  EXPECT_FALSE(queue.isShowingOrWaiting());
}

TEST(SnackBarQueue, WaitingCountsAsShowing) {
  ManualClock clock;
  SnackBarQueue queue(clock);
  queue.show(bar("saved"));
  queue.show(bar("offline"));
  clock.advance(2000ms);
  EXPECT_EQ(showing(queue), "offline");
  EXPECT_TRUE(queue.isShowingOrWaiting());
}

TEST(SnackBarQueue, ClosingEarlyShowsTheNextForItsFullTime) {
  ManualClock clock;
  SnackBarQueue queue(clock);
  int changes = 0;
  queue.signalChanged().connect([&] { ++changes; });
  queue.show(bar("first"));
  queue.show(bar("second"));
  clock.advance(500ms);

  EXPECT_TRUE(queue.closeCurrent());
  EXPECT_EQ(showing(queue), "second");
  clock.advance(1999ms);
  EXPECT_EQ(showing(queue), "second");
  clock.advance(1ms);
  EXPECT_EQ(showing(queue), "(none)");
  EXPECT_FALSE(queue.closeCurrent());
  EXPECT_EQ(changes, 3);
}

}  // namespace
