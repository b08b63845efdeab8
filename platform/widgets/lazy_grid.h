// A scrolling grid of equally sized tiles with a fixed number of columns and no gaps.
//
// Only the rows in view (and one row either side) have tiles; a row that scrolls away hands its
// tiles to the rows that come into view, which bind them to their items. So a grid of ten
// thousand items has a few dozen tiles. Tab and Shift+Tab go through the tiles in the order of
// their items, from the first or last one in view, and on out of the grid at either end.
//
// From a tile, the arrows move the focus to the item beside, above or below it (Left and Right
// wrap across rows; Down into a shorter last row ends at its last item), Home and End to the
// first and last item, Page Up and Page Down by as many rows as fit in view. An item without a
// tile is scrolled into view and given one first. At an edge the keys do nothing, so the focus
// stays in the grid.
#pragma once

#include "state/scroll_position.h"

#include <gdkmm/rectangle.h>
#include <gtkmm/layout.h>
#include <gtkmm/scrolledwindow.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace widgets {

class LazyGrid : public Gtk::ScrolledWindow {
 public:
  using TileFactory = std::function<std::unique_ptr<Gtk::Widget>()>;
  // Shows item `index` on `tile`, which may have shown another item before.
  using TileBinder = std::function<void(Gtk::Widget& tile, std::size_t index)>;

  struct Options {
    int columns = 4;
    double tileRatio = 0.8;  // width to height
    int margin = 0;          // around the grid
    int footerGap = 0;       // below the footer
    bool eager = false;      // a tile for every item, made at once and never recycled
  };

  LazyGrid(Options options, TileFactory factory, TileBinder binder);
  ~LazyGrid() override;

  // The number of items; tiles in view are bound again, each to the item now at its place.
  void setCount(std::size_t count);
  // Items appended at the end: only new tiles are bound, before the next frame.
  void append(std::size_t added);
  std::size_t count() const { return count_; }
  void setColumns(int columns);

  // Shown centred below the grid while it is visible; the grid keeps no ownership.
  void setFooter(Gtk::Widget& footer);
  // Every change of the scroll offset is written to `position`.
  void attach(state::ScrollPosition& position);

  // Tiles that exist, and those bound to an item now.
  std::size_t tilesMade() const { return tiles_.size(); }
  std::size_t tilesInUse() const { return inUse_.size(); }
  // The tile showing item `index`, if it has one.
  Gtk::Widget* tileFor(std::size_t index) const;

  int tileWidth() const;
  int tileHeight() const;

 private:
  // The tiles' container, which leaves keyboard focus to the grid.
  class TileLayout : public Gtk::Layout {
   public:
    explicit TileLayout(LazyGrid& grid) : grid_(grid) {}

   protected:
    bool on_focus(Gtk::DirectionType direction) override;
    void on_set_focus_child(Gtk::Widget* child) override;
    bool on_key_press_event(GdkEventKey* event) override;

   private:
    LazyGrid& grid_;
  };

  void scheduleLayout();
  void layoutTiles();
  void placeFooter(int gridBottom);
  bool moveFocus(Gtk::DirectionType direction);
  bool moveFocus(const GdkEventKey& event);
  std::optional<std::size_t> keyTarget(unsigned keyval, std::size_t from) const;
  bool focusItem(std::size_t index);
  void scrollToFocus(Gtk::Widget* child);
  std::optional<std::size_t> indexOf(const Gtk::Widget* tile) const;
  bool rowInView(std::size_t row) const;

  Options options_;
  TileFactory factory_;
  TileBinder binder_;
  TileLayout layout_{*this};
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<Gtk::Widget>> tiles_;
  std::map<std::size_t, Gtk::Widget*> inUse_;  // by item index
  // Where each tile was put last, so tiles that stay are not moved (a move lays the grid out
  // again).
  std::map<Gtk::Widget*, Gdk::Rectangle> placed_;
  std::vector<Gtk::Widget*> spare_;
  Gtk::Widget* footer_ = nullptr;
  int laidOutWidth_ = -1;
  sigc::connection pendingLayout_;
  sigc::connection scrollWatch_;
};

}  // namespace widgets
