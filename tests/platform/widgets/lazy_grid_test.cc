#include "widgets/lazy_grid.h"
#include "main_loop.h"
#include "state/scroll_position.h"
#include "widgets.h"
#include "widgets/shimmer.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

namespace {

using testing_support::runUntil;
using widgets::LazyGrid;

class LazyGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.set_default_size(400, 500);
    window.add(grid);
    grid.show();
    testing_support::showAndWait(window);
    ASSERT_TRUE(runUntil([&] { return grid.get_allocated_width() == 400; }));
  }

  // The index each tile shows, through its label.
  std::string shown(std::size_t index) {
    auto* tile = dynamic_cast<Gtk::Label*>(grid.tileFor(index));
    return tile ? tile->get_text() : "(none)";
  }

  void scrollTo(double offset) {
    grid.get_vadjustment()->set_value(offset);
    testing_support::drainPending();
  }

  int made = 0;
  LazyGrid grid{{.columns = 4, .tileRatio = 0.8, .margin = 0, .footerGap = 0, .eager = false},
                [this] {
                  ++made;
                  return std::make_unique<Gtk::Label>();
                },
                [](Gtk::Widget& tile, std::size_t index) {
                  static_cast<Gtk::Label&>(tile).set_text(std::to_string(index));
                }};
  Gtk::Window window;
};

TEST_F(LazyGridTest, TilesExistOnlyForTheRowsInViewAndOneEitherSide) {
  grid.setCount(10000);
  ASSERT_TRUE(runUntil([&] { return grid.tilesInUse() > 0; }));
  // 400 px wide: tiles of 100 x 125, so 4 rows in 500 px, plus one below.
  EXPECT_EQ(grid.tileWidth(), 100);
  EXPECT_EQ(grid.tileHeight(), 125);
  EXPECT_EQ(grid.tilesInUse(), 5u * 4);
  EXPECT_EQ(shown(0), "0");
  EXPECT_EQ(shown(19), "19");
  EXPECT_EQ(shown(20), "(none)");

  // Far down the list the same tiles show other items.
  scrollTo(125.0 * 2000);
  EXPECT_EQ(shown(8000), "8000");
  EXPECT_EQ(shown(0), "(none)");
  EXPECT_LE(grid.tilesInUse(), 6u * 4) << "rows in view and one either side";
  for (double offset = 0; offset < 125.0 * 300; offset += 37) scrollTo(offset);
  EXPECT_LE(made, 6 * 4 + 4) << "tiles are reused, not made anew";
  EXPECT_EQ(grid.get_vadjustment()->get_upper(), 125.0 * 2500);
}

TEST_F(LazyGridTest, EveryScrollChangeReachesTheScrollPosition) {
  state::ScrollPosition position;
  int changes = 0;
  position.addListener([&] { ++changes; });
  grid.attach(position);
  grid.setCount(100);
  testing_support::drainPending();
  scrollTo(10);
  scrollTo(11);
  scrollTo(5);  // upwards too
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(position.offset(), 5);
}

TEST_F(LazyGridTest, AppendingBindsOnlyTheNewTilesAndTheFooterSitsBelow) {
  grid.setCount(6);
  testing_support::drainPending();
  Gtk::Widget* first = grid.tileFor(0);
  grid.append(6);
  testing_support::drainPending();
  EXPECT_EQ(grid.tileFor(0), first);
  EXPECT_EQ(shown(11), "11");

  Gtk::Label footer("loading");
  grid.setFooter(footer);
  footer.show();
  int x = 0;
  int y = 0;
  EXPECT_TRUE(runUntil([&] {
    return footer.get_mapped() && footer.translate_coordinates(*grid.tileFor(8), 0, 0, x, y) &&
           y == 125;
  })) << "right under the last row, not at "
      << y;
}

TEST(Shimmer, SweepsOnlyWhileShown) {
  Gtk::Window window;
  widgets::Shimmer shimmer(8, 3);
  window.add(shimmer);
  EXPECT_FALSE(shimmer.animating());
  shimmer.show();
  testing_support::showAndWait(window);
  EXPECT_TRUE(shimmer.animating());
  const double start = shimmer.phase();
  ASSERT_TRUE(runUntil([&] { return shimmer.phase() != start; }));
  shimmer.hide();
  EXPECT_FALSE(shimmer.animating());
  EXPECT_EQ(shimmer.cards(), 8);
}

}  // namespace
