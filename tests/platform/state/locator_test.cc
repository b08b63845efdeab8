/*
 * Tests the registry of controllers without a window or navigator: a plain number stands for the
 * current route, and changing it acts as navigation. Registering stores a factory, the first
 * lookup runs it and ties the controller to the route current at that moment, and removing a route
 * closes what it owns. Controllers and the creation hook write to one journal, so their order can
 * be compared.
 */
#include "state/locator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using state::Locator;
using state::RouteId;

struct Journal {
  std::vector<std::string> lines;
};

class Recording : public state::Controller {
 public:
  Recording(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {
    // Written by the constructor, which keeps creation apart from init in the journal.
    journal_.lines.push_back(name_ + ":created");
  }
  void onInit() override { journal_.lines.push_back(name_ + ":init"); }
  void onReady() override { journal_.lines.push_back(name_ + ":ready"); }
  void onClose() override { journal_.lines.push_back(name_ + ":close"); }

 private:
  std::string name_;
  Journal& journal_;
};

struct First : Recording {
  explicit First(Journal& journal) : Recording("first", journal) {}
};
struct Second : Recording {
  explicit Second(Journal& journal) : Recording("second", journal) {}
};
struct Third : Recording {
  explicit Third(Journal& journal) : Recording("third", journal) {}
};

class LocatorTest : public ::testing::Test {
 protected:
  template <typename T>
  void put() {
    // The factory runs at the first lookup, not here, so it uses the fixture's journal at that
    // later time.
    locator.lazyPut<T>([this] { return std::make_shared<T>(journal); });
  }

  // Declared before the locator. Members are destroyed in reverse order, so the controllers the
  // locator holds go while their journal still exists.
  Journal journal;
  RouteId route = 1;
  // The first hook is asked for the current route, so a test only needs to assign the field above.
  // The second is told of a new controller after its init.
  Locator locator{Locator::Hooks{
      [this] { return route; },
      [this](const std::shared_ptr<state::Controller>&) { journal.lines.push_back("hook"); }}};
};

TEST_F(LocatorTest, CreatesAtFirstLookupAndInitialisesBeforeReturning) {
  put<First>();
  EXPECT_TRUE(journal.lines.empty()) << "registration creates nothing";
  EXPECT_FALSE(locator.isCreated<First>());

  auto first = locator.find<First>();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"first:created", "first:init", "hook"}));
  EXPECT_EQ(locator.find<First>(), first) << "one controller per type";
  // Still three lines: the second lookup neither creates a controller nor calls the hook again.
  EXPECT_EQ(journal.lines.size(), 3u);
}

TEST_F(LocatorTest, RegisteringAgainKeepsTheExistingController) {
  put<First>();
  auto first = locator.find<First>();
  bool replacementMade = false;
  // Registering over a controller that exists is ignored, so this factory is never run.
  locator.lazyPut<First>([&] {
    replacementMade = true;
    return std::make_shared<First>(journal);
  });
  EXPECT_EQ(locator.find<First>(), first);
  EXPECT_FALSE(replacementMade);
}

TEST_F(LocatorTest, UnregisteredTypeIsAnError) {
  EXPECT_THROW(locator.find<First>(), state::LookupError);
}

TEST_F(LocatorTest, RemovingARouteClosesWhatWasCreatedWhileItWasCurrent) {
  put<First>();
  locator.find<First>();  // belongs to route 1
  route = 2;
  put<Second>();
  put<Third>();
  locator.find<Third>();
  locator.find<Second>();  // route 2 owns Third, then Second; it never used nothing else
  journal.lines.clear();

  locator.removeRoute(2);

  EXPECT_EQ(journal.lines, (std::vector<std::string>{"second:close", "third:close"}))
      << "closed in reverse order of creation";
  EXPECT_FALSE(locator.isRegistered<Second>());
  EXPECT_FALSE(locator.isRegistered<Third>());
  // The first controller was created under route 1, so removing route 2 leaves it in place.
  EXPECT_TRUE(locator.isCreated<First>());
}

TEST_F(LocatorTest, RemovingARouteForgetsItsUnusedRegistrations) {
  route = 3;
  put<Second>();  // registered, never looked up
  route = 4;
  put<Third>();
  // Registrations nobody used belong to the route that was current when they were made, so route 4
  // keeps its own.
  locator.removeRoute(3);
  EXPECT_FALSE(locator.isRegistered<Second>());
  EXPECT_TRUE(locator.isRegistered<Third>());
}

TEST_F(LocatorTest, ControllerRegisteredByOneRouteBelongsToTheRouteThatCreatedIt) {
  route = 1;
  put<First>();  // e.g. registered by a home route ...
  route = 2;
  locator.find<First>();  // ... but first shown while another route is current
  locator.removeRoute(1);
  // Creation under route 2 took ownership over from route 1, which registered the type. Removing
  // route 1 therefore does nothing to it, and removing route 2 ends it.
  EXPECT_TRUE(locator.isCreated<First>());
  locator.removeRoute(2);
  EXPECT_FALSE(locator.isRegistered<First>());
}

}  // namespace
