/*
 * Checks how two window flags map to a lifecycle state, and which states are passed on the way
 * from one state to another.
 */
#include "lifecycle.h"

#include <gtest/gtest.h>

namespace {

using ui_engine::lifecycleFor;
using ui_engine::lifecyclePath;
using S = ui_engine::LifecycleState;

TEST(Lifecycle, WindowStateGivesTheState) {
  EXPECT_EQ(lifecycleFor(true, true), S::Resumed);
  EXPECT_EQ(lifecycleFor(true, false), S::Inactive);
  EXPECT_EQ(lifecycleFor(false, true), S::Paused);
  // Once the first flag is false, the second makes no difference.
  EXPECT_EQ(lifecycleFor(false, false), S::Paused);
}

TEST(Lifecycle, StatesArePassedThroughInOrder) {
  struct Case {
    S from;
    S to;
    std::vector<S> path;
  };
  // A path leaves out its starting state and ends with the target, so equal states give an empty
  // one. Resumed to Paused passes Inactive and Hidden; nothing leads out of Detached.
  const Case cases[] = {
      {S::Resumed, S::Resumed, {}},
      {S::Resumed, S::Inactive, {S::Inactive}},
      {S::Resumed, S::Paused, {S::Inactive, S::Hidden, S::Paused}},
      {S::Paused, S::Resumed, {S::Hidden, S::Inactive, S::Resumed}},
      {S::Paused, S::Inactive, {S::Hidden, S::Inactive}},
      {S::Inactive, S::Detached, {S::Detached}},
      {S::Detached, S::Resumed, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lifecyclePath(c.from, c.to), c.path)
        << ui_engine::toString(c.from) << " -> " << ui_engine::toString(c.to);
  }
}

}  // namespace
