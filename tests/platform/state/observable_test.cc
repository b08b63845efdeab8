/*
 * Checks what observers of a single value and of a list are told: they hear about real changes, as
 * they happen, and an operation that changes nothing stays silent.
 */
#include "state/observable.h"
#include "state/observable_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using state::ListChange;

TEST(Observable, ReadersHearEveryChangeAndOnlyChanges) {
  state::Observable<bool> loading(false);
  std::vector<bool> heard;
  loading.observe([&](const bool& value) { heard.push_back(value); });

  loading.set(true);
  // Setting the value it already has is not reported, so three calls give two entries.
  loading.set(true);
  loading.set(false);

  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(loading.get());
}

TEST(Observable, BrokenConnectionHearsNothing) {
  state::Observable<int> page(1);
  int heard = 0;
  sigc::connection connection = page.observe([&](const int&) { ++heard; });
  connection.disconnect();
  page.set(2);
  EXPECT_EQ(heard, 0);
}

TEST(ObservableList, EveryOperationReportsWhatChanged) {
  state::ObservableList<std::string> list;
  std::vector<ListChange> heard;
  list.observe([&](const ListChange& change) { heard.push_back(change); });

  list.addAll({"a", "b"});
  list.add("c");
  // Adding nothing reports nothing; so does the second clear below, on a list already empty.
  list.addAll({});
  list.insert(0, "z");
  list.replaceAt(1, "A");
  list.removeAt(3);
  list.clear();
  list.clear();
  list.assign({"x"});

  using K = ListChange::Kind;
  // Each entry holds a kind, a position and a count. After the insert the list is z, a, b, c, so
  // the replacement is at 1 and the removal at 3. Clearing is a reset to 0 items, assigning one to
  // 1.
  const std::vector<ListChange> expected = {
      {K::Inserted, 0, 2}, {K::Inserted, 2, 1}, {K::Inserted, 0, 1}, {K::Replaced, 1, 1},
      {K::Removed, 3, 1},  {K::Reset, 0, 0},    {K::Reset, 0, 1},
  };
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(list.items(), std::vector<std::string>{"x"});
}

}  // namespace
