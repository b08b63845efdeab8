/*
 * Sends made-up touchpad, wheel and finger events to a list inside a PullToRefresh and checks
 * which of them start a refresh. The refresh callback counts the call and returns a coroutine that
 * stops at a Gate, so a refresh goes on until the test releases it. Meanwhile the test can see
 * that the spinner shows and that another pull is ignored. Tables of named gestures put different
 * kinds of input through the same checks.
 */
#include "widgets/pull_to_refresh.h"

#include "async/main_loop.h"
#include "main_loop.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <coroutine>
#include <functional>
#include <memory>

namespace {

using testing_support::runUntil;
using widgets::PullToRefresh;

// A refresh that lasts until the test lets it end.
struct Gate {
  bool open = false;
  // Room for one waiting coroutine; a second one would overwrite it and never be resumed.
  std::coroutine_handle<> waiting;

  bool await_ready() const noexcept { return open; }
  void await_suspend(std::coroutine_handle<> coroutine) { waiting = coroutine; }
  void await_resume() const noexcept {}
  void release() {
    // Set first, so a coroutine that reaches the gate only after the release passes without
    // stopping.
    open = true;
    // The coroutine goes on from the main loop and not inside release(). The exchange empties the
    // handle, so a second release can't resume it again.
    if (waiting) async::resumeOnMain(std::exchange(waiting, {}));
  }
};

// Taking the pointer by value keeps it in the coroutine's frame, so the gate lives as long as the
// coroutine waits on it.
async::Task<void> passThrough(std::shared_ptr<Gate> gate) {
  co_await *gate;
}

// A list of one tall button, 400 x 500 in view.
class PullToRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Far taller than the 500 px view, so the list has somewhere to scroll.
    item.set_size_request(-1, 3000);
    box.pack_start(item, Gtk::PACK_SHRINK);
    list.add(box);
    window.set_default_size(400, 500);
    window.add(pull);
    window.show_all();
    testing_support::showAndWait(window);
    ASSERT_TRUE(runUntil([&] { return list.get_allocated_height() == 500; }));
  }

  double offset() { return list.get_vadjustment()->get_value(); }
  bool spinning() { return pull.indicator().get_visible() && pull.refreshing(); }

  int refreshes = 0;
  // The gate of the latest refresh, replaced each time one starts.
  std::shared_ptr<Gate> gate;
  Gtk::Button item;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow list;
  // Stands after the list, the counter and the gate because it uses all three.
  PullToRefresh pull{list, [this] {
                       ++refreshes;
                       gate = std::make_shared<Gate>();
                       return passThrough(gate);
                     }};
  Gtk::Window window;
};

struct Pull {
  const char* name;
  std::function<void(Gtk::Widget& list)> perform;
};

// Splits the pull into four equal steps, so a total of 3 is sent as four of -0.75, negative being
// up. With `stop` an event without movement ends it; otherwise only the pause after the last step
// does.
void touchpadPull(Gtk::Widget& list, double total, bool stop) {
  for (int i = 0; i < 4; ++i)
    testing_support::scroll(list, 0, -total / 4, false, GDK_SOURCE_TOUCHPAD);
  if (stop) testing_support::scroll(list, 0, 0, true, GDK_SOURCE_TOUCHPAD);
}

TEST_F(PullToRefreshTest, APullLetGoPastTheThresholdRefreshesOnceWithASpinnerUntilItEnds) {
  const Pull pulls[] = {
      {"touchpad, ended by its stop event", [](Gtk::Widget& l) { touchpadPull(l, 3, true); }},
      {"touchpad, ended by a pause", [](Gtk::Widget& l) { touchpadPull(l, 3, false); }},
      {"finger",
       [](Gtk::Widget& l) {
         testing_support::touchDrag(l, {{200, 20}, {200, 60}, {200, 140}, {200, 220}});
       }},
  };
  for (const Pull& p : pulls) {
    SCOPED_TRACE(p.name);
    // The counter runs on through all the gestures, so each is measured from its own start.
    const int before = refreshes;
    p.perform(list);
    ASSERT_TRUE(runUntil([&] { return refreshes == before + 1; }));
    EXPECT_TRUE(spinning());
    EXPECT_EQ(offset(), 0) << "the list itself did not move";

    // Events are handled as they are sent; nothing of a pull waits for later while one runs.
    p.perform(list);
    testing_support::drainPending();
    EXPECT_EQ(pull.pulled(), 0);
    EXPECT_EQ(refreshes, before + 1) << "no second refresh while one runs";

    // Ends this refresh so that the next gesture starts from rest.
    gate->release();
    ASSERT_TRUE(runUntil([&] { return !pull.refreshing(); }));
    EXPECT_FALSE(pull.indicator().get_visible());
    EXPECT_EQ(pull.pulled(), 0);
  }
}

TEST_F(PullToRefreshTest, WhatIsNotAPullAtTheTopDoesNotRefresh) {
  // The short pulls are the ones above made smaller: 0.4 in place of 3 for the touchpad, 40 px in
  // place of 200 for the finger.
  const Pull notPulls[] = {
      {"a short touchpad pull", [](Gtk::Widget& l) { touchpadPull(l, 0.4, true); }},
      {"a mouse wheel turned up",
       [](Gtk::Widget& l) {
         // Six steps of 1 go twice as far as the touchpad pull that refreshes, so distance alone
         // must not decide.
         for (int i = 0; i < 6; ++i) testing_support::scroll(l, 0, -1);
       }},
      {"a finger moving up",
       [](Gtk::Widget& l) { testing_support::touchDrag(l, {{200, 300}, {200, 200}, {200, 100}}); }},
      {"a short finger pull",
       [](Gtk::Widget& l) { testing_support::touchDrag(l, {{200, 20}, {200, 40}, {200, 60}}); }},
  };
  for (const Pull& p : notPulls) {
    SCOPED_TRACE(p.name);
    // Back to the top, as a gesture may have scrolled the list, and the next would then pass just
    // for not starting there.
    list.get_vadjustment()->set_value(0);
    p.perform(list);
    testing_support::drainPending();
    EXPECT_EQ(pull.pulled(), 0) << "nothing is left pulled to be let go of later";
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(pull.indicator().get_visible());
  }
}

// Below the top the same movements scroll the list back up instead.
TEST_F(PullToRefreshTest, AwayFromTheTopTheListScrolls) {
  list.get_vadjustment()->set_value(600);
  touchpadPull(list, 3, true);
  EXPECT_LT(offset(), 600);
  // The touchpad has moved the list, so the finger gets the same starting point.
  list.get_vadjustment()->set_value(600);
  testing_support::touchDrag(list, {{200, 20}, {200, 60}, {200, 140}, {200, 220}});
  testing_support::drainPending();
  EXPECT_EQ(pull.pulled(), 0);
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(pull.indicator().get_visible());
}

}  // namespace
