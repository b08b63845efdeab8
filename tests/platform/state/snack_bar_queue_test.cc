/*
 * Tests the queue that shows snack bars one at a time, and the view that draws the current bar
 * with its action button. A bar starts when the one before it ends, whether by time, by closing or
 * by running its action. Time comes from a manual clock that moves only when a test advances it,
 * so the limits are checked to the millisecond without waiting.
 */
#include "state/snack_bar_queue.h"
#include "main_loop.h"
#include "state/snack_bar_view.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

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
  // Advances are relative, giving the moments 0, 1999, 2000, 3999, 4000 and 6000 ms. Each pair
  // around a limit shows that a bar is still up one millisecond before it and gone exactly at it.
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
  // Nothing waits any more, but the second bar is on screen, which is enough.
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
  // The second bar starts at 500 ms, so it lasts until 2500: still there at 2499 and gone one
  // millisecond later.
  clock.advance(1999ms);
  EXPECT_EQ(showing(queue), "second");
  clock.advance(1ms);
  EXPECT_EQ(showing(queue), "(none)");
  EXPECT_FALSE(queue.closeCurrent());
  // First appears, second takes its place, then nothing is left. Queueing behind a visible bar and
  // closing when there is none add no signal.
  EXPECT_EQ(changes, 3);
}

// A bar with a button stays long enough to reach it; pressing it runs the action once and
// closes the bar, and the next one follows.
TEST(SnackBarQueue, ABarWithAnActionStaysLongerAndClosesWhenItRuns) {
  ManualClock clock;
  SnackBarQueue queue(clock);
  int opened = 0;
  SnackBar saved = bar("saved");
  saved.action = state::SnackBarAction{"Open folder", [&] { ++opened; }};
  queue.show(std::move(saved));
  queue.show(bar("next"));
  // The steps below prove something only if a bar with an action really stays longer than a plain
  // one.
  EXPECT_FALSE(SnackBarQueue::kShowWithActionFor <= SnackBarQueue::kShowFor);

  clock.advance(SnackBarQueue::kShowFor);
  EXPECT_EQ(showing(queue), "saved") << "still there after the usual time";
  EXPECT_TRUE(queue.runCurrentAction());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(showing(queue), "next");
  // Returning false also means that the bar is left open.
  EXPECT_FALSE(queue.runCurrentAction()) << "a bar without an action";
  EXPECT_EQ(showing(queue), "next");
  EXPECT_EQ(opened, 1);

  SnackBar again = bar("again");
  again.action = state::SnackBarAction{"Open folder", [&] { ++opened; }};
  queue.show(std::move(again));
  // This bar started when the action closed "saved", with no time passed since, so one usual
  // period ends it.
  clock.advance(SnackBarQueue::kShowFor);  // "next" ends
  EXPECT_EQ(showing(queue), "again");
  clock.advance(SnackBarQueue::kShowWithActionFor);
  EXPECT_EQ(showing(queue), "(none)");
  EXPECT_EQ(opened, 1) << "a bar that ends by itself runs nothing";
}

// The button is on screen only for a bar with an action, named for a screen reader, and a
// click on it is what runs the action.
TEST(SnackBarView, ShowsTheActionButtonOfABarThatHasOne) {
  ManualClock clock;
  SnackBarQueue queue(clock);
  Gtk::Window window;
  state::SnackBarView view(queue);
  window.add(view);
  window.set_default_size(600, 200);
  testing_support::showAndWait(window);
  Gtk::Button& button = view.actionButton();

  queue.show(bar("plain"));
  testing_support::waitForFrame(view);
  // The plain bar has no action, so the button exists but is hidden.
  EXPECT_FALSE(button.get_visible());

  int opened = 0;
  SnackBar saved = bar("saved");
  saved.action = state::SnackBarAction{"Mở thư mục", [&] { ++opened; }};
  queue.show(std::move(saved));
  // Closes "plain", which would otherwise stay up, as the clock is never advanced here, and keep
  // "saved" waiting.
  queue.closeCurrent();
  testing_support::waitForFrame(view);
  ASSERT_TRUE(button.get_visible());
  EXPECT_EQ(button.get_label(), "Mở thư mục");
  EXPECT_EQ(button.get_accessible()->get_name(), "Mở thư mục");
  EXPECT_TRUE(button.get_can_focus()) << "reachable from the keyboard";
  // Until it is laid out the button has no real size, and the click aims at its middle.
  ASSERT_TRUE(testing_support::runUntil([&] { return button.get_allocated_width() > 1; }));
  testing_support::click(button, button.get_allocated_width() / 2.0,
                         button.get_allocated_height() / 2.0);
  EXPECT_EQ(opened, 1);
  // The click closed the bar as well as running the action, and no other was waiting.
  EXPECT_FALSE(queue.current().has_value());
}

}  // namespace
