/*
 * Drives a LazyGrid in a real window and checks that it makes few tiles, reuses them while
 * scrolling and can be walked through by keyboard. Each grid gets one callback that makes an empty
 * tile and one that writes an item's index into it, so the text found through tileFor tells which
 * item a tile shows. The tests run the main loop where layout has to catch up before they look.
 * One fixture uses labels for counting and scrolling, the other buttons for focus and keys, and a
 * last test covers when Shimmer animates.
 */
#include "widgets/lazy_grid.h"
#include "main_loop.h"
#include "state/scroll_position.h"
#include "widgets.h"
#include "widgets/shimmer.h"

#include <atkmm/stateset.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <map>
#include <string>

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
    // Tile sizes follow from the grid's width, so the tests may start only once it has its 400 px.
    // A fatal failure here keeps the test body from running.
    ASSERT_TRUE(runUntil([&] { return grid.get_allocated_width() == 400; }));
  }

  // The index each tile shows, through its label.
  std::string shown(std::size_t index) {
    // An item without a tile gives a null pointer, which the cast passes on, so it reads as
    // "(none)" and not as a crash.
    auto* tile = dynamic_cast<Gtk::Label*>(grid.tileFor(index));
    return tile ? tile->get_text() : "(none)";
  }

  // Runs the pending events before it returns, so callers can look at the tiles for the new offset
  // at once.
  void scrollTo(double offset) {
    grid.get_vadjustment()->set_value(offset);
    testing_support::drainPending();
  }

  // Counts calls of the tile factory. It stands before the grid because the factory writes to it,
  // and members are built in order of declaration.
  int made = 0;
  // A ratio of 0.8 is width over height: 400 / 4 = 100 px wide gives 100 / 0.8 = 125 px high.
  // Without a margin, row n starts at exactly n * 125, which the offsets in the tests rely on.
  LazyGrid grid{{.columns = 4, .tileRatio = 0.8, .margin = 0, .footerGap = 0, .eager = false},
                [this] {
                  ++made;
                  return std::make_unique<Gtk::Label>();
                },
                [](Gtk::Widget& tile, std::size_t index) {
                  // The cast needs no check, as the factory above makes nothing but labels.
                  static_cast<Gtk::Label&>(tile).set_text(std::to_string(index));
                }};
  // Declared last and so destroyed first, while the grid it holds still exists.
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
  // Five rows of four end at item 19, so item 20 opens the first row that has no tile.
  EXPECT_EQ(shown(20), "(none)");

  // Far down the list the same tiles show other items.
  scrollTo(125.0 * 2000);
  // Row 2000 starts with item 2000 * 4 = 8000.
  EXPECT_EQ(shown(8000), "8000");
  EXPECT_EQ(shown(0), "(none)");
  EXPECT_LE(grid.tilesInUse(), 6u * 4) << "rows in view and one either side";
  // Steps of 37 px stop at many different offsets within a row, about a thousand stops over 300
  // rows.
  for (double offset = 0; offset < 125.0 * 300; offset += 37) scrollTo(offset);
  // Between row boundaries five rows show at least in part. With one more on either side that
  // makes seven rows, or 28 tiles, the most that may ever be made.
  EXPECT_LE(made, 6 * 4 + 4) << "tiles are reused, not made anew";
  // 10000 items in four columns make 2500 rows, and the scroll range covers them all although few
  // have tiles.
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
  // Exactly three, so a step of a single pixel counts, and neither attaching nor setting the count
  // has told the listener anything.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(position.offset(), 5);
}

TEST_F(LazyGridTest, AppendingBindsOnlyTheNewTilesAndTheFooterSitsBelow) {
  // Six items leave the second row half full, so the append has to complete that row before it
  // opens a third.
  grid.setCount(6);
  testing_support::drainPending();
  Gtk::Widget* first = grid.tileFor(0);
  grid.append(6);
  testing_support::drainPending();
  // The same widget must still stand for item 0, so appending may not hand the existing tiles to
  // other items.
  EXPECT_EQ(grid.tileFor(0), first);
  EXPECT_EQ(shown(11), "11");

  Gtk::Label footer("loading");
  grid.setFooter(footer);
  footer.show();
  int x = 0;
  int y = 0;
  // Item 8 opens the third and last row of the twelve items. Measured from that tile's top, a
  // footer right below the row is one tile height down, 125 px. The footer is mapped and placed by
  // later layout, so the position is asked for again until it fits.
  EXPECT_TRUE(runUntil([&] {
    return footer.get_mapped() && footer.translate_coordinates(*grid.tileFor(8), 0, 0, x, y) &&
           y == 125;
  })) << "right under the last row, not at "
      << y;
}

// Keys come faster than frames: tiles just made or moved have not been placed yet, and the
// order they were added in is not the order of their items.
TEST(LazyGridFocus, TabAndShiftTabGoThroughTheItemsInOrderAndOnOut) {
  Gtk::Window window;
  window.set_default_size(400, 500);
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Button before("before");
  Gtk::Button after("after");
  LazyGrid grid(
      {.columns = 4, .tileRatio = 0.8, .margin = 0, .footerGap = 0, .eager = false},
      [] { return std::make_unique<Gtk::Button>(); },
      [](Gtk::Widget& tile, std::size_t index) {
        static_cast<Gtk::Button&>(tile).set_label(std::to_string(index));
      });
  box.pack_start(before, Gtk::PACK_SHRINK);
  box.pack_start(grid, Gtk::PACK_EXPAND_WIDGET);
  box.pack_start(after, Gtk::PACK_SHRINK);
  window.add(box);
  box.show_all();
  testing_support::showAndWait(window);
  testing_support::giveKeyboardFocus(window);
  grid.setCount(24);
  ASSERT_TRUE(runUntil([&] { return grid.tileFor(0) && grid.tileFor(0)->get_mapped(); }));
  // Six rows are needed for 24 items, but the two buttons leave the grid less than 500 px. At most
  // four rows show, so with one below there are at most 20 tiles.
  ASSERT_LT(grid.tilesInUse(), 24u) << "some tiles are made only as the focus scrolls";

  // Sends one key, runs what is pending and returns the label of the button that then has the
  // focus, or "(none)" if it is on no button.
  auto press = [&](unsigned keyval, unsigned modifiers) {
    testing_support::pressKey(window, keyval, modifiers);
    testing_support::drainPending();
    auto* focus = dynamic_cast<Gtk::Button*>(window.get_focus());
    return focus ? std::string(focus->get_label()) : std::string("(none)");
  };
  std::vector<std::string> expected;
  std::vector<std::string> seen;
  // Starting on the button ahead of the grid makes the first Tab enter it at item 0; the 25th must
  // leave it for "after".
  before.grab_focus();
  for (int index = 0; index < 24; ++index) expected.push_back(std::to_string(index));
  expected.push_back("after");
  for (std::size_t step = 0; step < expected.size(); ++step) seen.push_back(press(GDK_KEY_Tab, 0));
  EXPECT_EQ(seen, expected) << "Tab";

  expected.clear();
  seen.clear();
  // The way back starts where the Tab run ended, on "after", so the first key must reach item 23.
  for (int index = 23; index >= 0; --index) expected.push_back(std::to_string(index));
  expected.push_back("before");
  for (std::size_t step = 0; step < expected.size(); ++step) {
    // GDK reports Shift+Tab as a key of its own, not as Tab with a modifier.
    seen.push_back(press(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK));
  }
  EXPECT_EQ(seen, expected) << "Shift+Tab";
}

// A grid of buttons between two other buttons, which arrow keys must never reach from a tile.
class LazyGridKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // High enough to show four whole rows of 125 px beside the two buttons; the page key cases
    // count on four.
    window.set_default_size(400, 620);
    box.pack_start(before, Gtk::PACK_SHRINK);
    box.pack_start(grid, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(after, Gtk::PACK_SHRINK);
    window.add(box);
    box.show_all();
    testing_support::showAndWait(window);
    testing_support::giveKeyboardFocus(window);
    ASSERT_TRUE(runUntil([&] { return grid.get_allocated_width() == 400; }));
  }

  // Scrolls item `index` to the top or the bottom of the view, as far as the grid goes, and
  // focuses its tile.
  bool focus(std::size_t index, bool atBottom = false) {
    auto adjustment = grid.get_vadjustment();
    // Integer division gives the row: item 41 is in row 10, whose top is at 1250.
    const double top = static_cast<double>(index / 4) * grid.tileHeight();
    // For the bottom, the row's lower edge is put on the view's lower edge. The adjustment clamps
    // the value, so rows near either end may come to rest elsewhere in the view.
    adjustment->set_value(atBottom ? top + grid.tileHeight() - adjustment->get_page_size() : top);
    testing_support::drainPending();
    Gtk::Widget* tile = grid.tileFor(index);
    // No tile even after scrolling there means the grid failed to make one; callers assert on the
    // result.
    if (!tile) return false;
    tile->grab_focus();
    return window.get_focus() == tile;
  }

  std::string focused() {
    auto* button = dynamic_cast<Gtk::Button*>(window.get_focus());
    return button ? std::string(button->get_label()) : std::string("(none)");
  }

  // Whether item `index` is wholly within the view.
  bool inView(std::size_t index) {
    const double top = static_cast<double>(index / 4) * grid.tileHeight();
    auto adjustment = grid.get_vadjustment();
    return top >= adjustment->get_value() &&
           top + grid.tileHeight() <= adjustment->get_value() + adjustment->get_page_size();
  }

  int made = 0;
  // Clicks by the label at the time of the click. Tiles are reused, so the label tells the item
  // and the widget doesn't.
  std::map<std::string, int> clicks;
  Gtk::Window window;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button before{"before"};
  Gtk::Button after{"after"};
  LazyGrid grid{{.columns = 4, .tileRatio = 0.8, .margin = 0, .footerGap = 0, .eager = false},
                [this] {
                  ++made;
                  auto tile = std::make_unique<Gtk::Button>();
                  // The handler keeps a plain pointer because the unique_ptr is handed over on
                  // return. The handler belongs to that same button, so the pointer is valid
                  // whenever it runs.
                  tile->signal_clicked().connect(
                      [this, button = tile.get()] { ++clicks[button->get_label()]; });
                  return tile;
                },
                [](Gtk::Widget& tile, std::size_t index) {
                  static_cast<Gtk::Button&>(tile).set_label(std::to_string(index));
                }};
};

TEST_F(LazyGridKeysTest, KeysMoveByItemRowAndPageAndScrollToTilesNotYetMade) {
  // Tiles of 100 x 125 in four columns; the view shows four whole rows. The last row, 2499,
  // holds only items 9996 and 9997.
  grid.setCount(9998);
  ASSERT_TRUE(runUntil([&] { return grid.tileFor(0) && grid.tileFor(0)->get_mapped(); }));
  ASSERT_EQ(grid.tileHeight(), 125);
  ASSERT_EQ(static_cast<int>(grid.get_vadjustment()->get_page_size()) / 125, 4);

  struct Case {
    const char* what;
    std::size_t from;
    bool atBottom;  // of the view, else at its top
    unsigned key;
    std::size_t to;
    // A true value makes the case prove that the grid scrolls and makes the tile before it can
    // focus it.
    bool unmade;  // the target has no tile before the key
  };
  // A page is the four whole rows in view, 16 items: 41 goes to 57 and 21 to 5. Short of a full
  // page the move stops in the first or last row and keeps its column, so 6 goes to 2, and 9985,
  // three rows above the end, to 9997. Where the last row lacks the column the last item is taken:
  // 9995 is in column 3, and goes to 9997.
  const Case cases[] = {
      {"Left at the first item", 0, false, GDK_KEY_Left, 0, false},
      {"Up in the first row", 2, false, GDK_KEY_Up, 2, false},
      {"Page Up in the first row", 2, false, GDK_KEY_Page_Up, 2, false},
      {"Home at the first item", 0, false, GDK_KEY_Home, 0, false},
      {"Left", 5, false, GDK_KEY_Left, 4, false},
      {"Left back to the row above", 4, false, GDK_KEY_Left, 3, false},
      {"Right on to the row below", 3, false, GDK_KEY_Right, 4, false},
      {"keypad Right", 4, false, GDK_KEY_KP_Right, 5, false},
      {"Down", 1, false, GDK_KEY_Down, 5, false},
      {"keypad Down", 1, false, GDK_KEY_KP_Down, 5, false},
      {"Up", 5, false, GDK_KEY_Up, 1, false},
      {"Down past the view", 14, false, GDK_KEY_Down, 18, false},
      {"Page Down", 41, true, GDK_KEY_Page_Down, 57, true},
      {"Page Up", 21, false, GDK_KEY_Page_Up, 5, true},
      {"Page Up short of a page", 6, false, GDK_KEY_Page_Up, 2, false},
      {"End", 0, false, GDK_KEY_End, 9997, true},
      {"Home", 5000, false, GDK_KEY_Home, 0, true},
      {"keypad End", 5000, false, GDK_KEY_KP_End, 9997, true},
      {"Down into the short last row", 9993, false, GDK_KEY_Down, 9997, false},
      {"Down into the short last row, past its end", 9995, false, GDK_KEY_Down, 9997, false},
      {"Down into the short last row, same column", 9992, false, GDK_KEY_Down, 9996, false},
      {"Up from the short last row", 9997, false, GDK_KEY_Up, 9993, false},
      {"Down in the last row", 9996, false, GDK_KEY_Down, 9996, false},
      {"Right at the last item", 9997, false, GDK_KEY_Right, 9997, false},
      {"End at the last item", 9997, false, GDK_KEY_End, 9997, false},
      {"Page Down short of a page", 9985, false, GDK_KEY_Page_Down, 9997, false},
      {"Page Down in the last row", 9996, false, GDK_KEY_Page_Down, 9996, false},
      {"Page Down far down the list", 6001, true, GDK_KEY_Page_Down, 6017, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case scrolls and focuses for itself, so none depends on where the one before it ended.
    ASSERT_TRUE(focus(c.from, c.atBottom));
    // Checks the starting point, since a target that already had a tile would not test what the
    // case is for.
    EXPECT_EQ(grid.tileFor(c.to) == nullptr, c.unmade);
    testing_support::pressKey(window, c.key);
    testing_support::drainPending();
    EXPECT_EQ(focused(), std::to_string(c.to));
    EXPECT_TRUE(inView(c.to));
    // The focus is right as soon as the events are handled, but a tile just made is mapped only
    // once a frame has laid it out.
    testing_support::waitForFrame(grid);
    Gtk::Widget* tile = grid.tileFor(c.to);
    EXPECT_TRUE(tile && tile->get_mapped());
    // Tests beside this one on the display take the window's keyboard away now and then.
    EXPECT_TRUE(tile && runUntil([&] {
                  if (!window.has_toplevel_focus()) testing_support::giveKeyboardFocus(window);
                  return tile->get_accessible()->get_state_set()->contains_state(
                      Atk::STATE_FOCUSED);
                }))
        << "a screen reader follows the focus";
  }
  // Eight rows of tiles must do for all the cases together, though they jump between both ends of
  // 2500 rows.
  EXPECT_LE(made, 8 * 4) << "the tiles are reused";
}

// The keys the tiles use themselves, and keys with modifiers, are not the grid's.
TEST_F(LazyGridKeysTest, TilesKeepTheirOwnKeys) {
  grid.setCount(40);
  ASSERT_TRUE(runUntil([&] { return grid.tileFor(0) && grid.tileFor(0)->get_mapped(); }));
  ASSERT_TRUE(focus(5));
  testing_support::pressKey(window, GDK_KEY_Return);
  testing_support::pressKey(window, GDK_KEY_space);
  // A click may follow its key press with a delay, so the count is waited for. Looking up "5"
  // before the first click just adds a zero.
  EXPECT_TRUE(runUntil([&] { return clicks["5"] == 2; })) << "Return and Space click the tile";
  testing_support::pressKey(window, GDK_KEY_Right, GDK_SHIFT_MASK);
  testing_support::pressKey(window, GDK_KEY_Down, GDK_CONTROL_MASK);
  testing_support::drainPending();
  // Without the modifiers these two keys would have moved the focus to other tiles.
  EXPECT_EQ(focused(), "5");
  // Tab still leaves the grid from the last tile in view.
  ASSERT_TRUE(focus(39));
  testing_support::pressKey(window, GDK_KEY_Tab);
  testing_support::drainPending();
  EXPECT_EQ(focused(), "after");
}

// A list that changes under the focus leaves it on the tile at its place, now showing the item
// that took that place.
TEST_F(LazyGridTest, ANewCountBindsTheTilesAgainWhereTheyAre) {
  grid.setCount(40);
  ASSERT_TRUE(runUntil([&] { return grid.tileFor(5) && grid.tileFor(5)->get_mapped(); }));
  Gtk::Widget* fifth = grid.tileFor(5);
  grid.setCount(30);
  // No events are run between the new counts and the checks, so setCount has to bind the tiles
  // before it returns.
  EXPECT_EQ(grid.tileFor(5), fifth);
  EXPECT_TRUE(fifth->get_visible());
  int bound = 0;
  grid.setCount(6);
  // Adds one for each item that has a tile, so 6 means that none is missing.
  for (std::size_t index = 0; index < 6; ++index) bound += grid.tileFor(index) != nullptr;
  EXPECT_EQ(bound, 6);
  EXPECT_EQ(grid.tilesInUse(), 6u) << "the tiles past the end are put aside";
  EXPECT_EQ(grid.tileFor(5), fifth);
}

TEST(Shimmer, SweepsOnlyWhileShown) {
  Gtk::Window window;
  widgets::Shimmer shimmer(8, 3);
  window.add(shimmer);
  // Merely being in a window is not enough to start the animation; the shimmer has to be shown.
  EXPECT_FALSE(shimmer.animating());
  shimmer.show();
  testing_support::showAndWait(window);
  EXPECT_TRUE(shimmer.animating());
  const double start = shimmer.phase();
  // The phase moves on only while the main loop runs, so the test waits for any change and not for
  // a certain value.
  ASSERT_TRUE(runUntil([&] { return shimmer.phase() != start; }));
  shimmer.hide();
  EXPECT_FALSE(shimmer.animating());
  EXPECT_EQ(shimmer.cards(), 8);
}

}  // namespace
