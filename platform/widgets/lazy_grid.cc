#include "lazy_grid.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace widgets {

LazyGrid::LazyGrid(Options options, TileFactory factory, TileBinder binder)
    : options_(options), factory_(std::move(factory)), binder_(std::move(binder)) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_hexpand(true);
  set_vexpand(true);
  add(layout_);
  layout_.show();
  get_vadjustment()->signal_value_changed().connect(sigc::mem_fun(*this, &LazyGrid::layoutTiles));
  signal_size_allocate().connect([this](Gtk::Allocation& allocation) {
    if (allocation.get_width() != laidOutWidth_) scheduleLayout();
  });
  if (auto accessible = layout_.get_accessible()) accessible->set_role(Atk::ROLE_TABLE);
}

LazyGrid::~LazyGrid() {
  pendingLayout_.disconnect();
  scrollWatch_.disconnect();
}

void LazyGrid::attach(state::ScrollPosition& position) {
  scrollWatch_.disconnect();
  scrollWatch_ = get_vadjustment()->signal_value_changed().connect(
      [this, &position] { position.setOffset(get_vadjustment()->get_value()); });
}

void LazyGrid::setFooter(Gtk::Widget& footer) {
  footer_ = &footer;
  layout_.put(footer, 0, 0);
  footer.signal_show().connect([this] { scheduleLayout(); });
  footer.signal_hide().connect([this] { scheduleLayout(); });
  scheduleLayout();
}

// Every tile in use may now stand for another item. It is bound again where it is, so the tile
// with the keyboard focus keeps it, on the item now at its place.
void LazyGrid::setCount(std::size_t count) {
  count_ = count;
  for (auto it = inUse_.begin(); it != inUse_.end();) {
    if (it->first < count_) {
      binder_(*it->second, it->first);
      ++it;
    } else {
      it->second->hide();
      spare_.push_back(it->second);
      it = inUse_.erase(it);
    }
  }
  layoutTiles();
}

// A page of items arrives one item at a time; the tiles are laid out once for all of them,
// before the next frame.
void LazyGrid::append(std::size_t added) {
  count_ += added;
  scheduleLayout();
}

void LazyGrid::setColumns(int columns) {
  if (columns == options_.columns || columns < 1) return;
  options_.columns = columns;
  scheduleLayout();
}

Gtk::Widget* LazyGrid::tileFor(std::size_t index) const {
  auto it = inUse_.find(index);
  return it == inUse_.end() ? nullptr : it->second;
}

int LazyGrid::tileWidth() const {
  const int width = std::max(0, get_allocated_width() - 2 * options_.margin);
  return width / std::max(1, options_.columns);
}

int LazyGrid::tileHeight() const {
  return static_cast<int>(std::lround(tileWidth() / options_.tileRatio));
}

// Widgets are moved from the main loop rather than inside a size allocation.
void LazyGrid::scheduleLayout() {
  if (pendingLayout_.connected()) return;
  pendingLayout_ = Glib::signal_idle().connect(
      [this] {
        layoutTiles();
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE + 10);
}

void LazyGrid::layoutTiles() {
  const int width = get_allocated_width();
  if (width <= 1) return;
  laidOutWidth_ = width;
  const int columns = std::max(1, options_.columns);
  const int tileW = tileWidth();
  const int tileH = std::max(1, tileHeight());
  const std::size_t rows = (count_ + columns - 1) / columns;
  const int gridBottom = options_.margin * 2 + static_cast<int>(rows) * tileH;

  // The rows in view, and one either side so a slow scroll never shows an empty gap.
  std::size_t firstRow = 0;
  std::size_t lastRow = rows == 0 ? 0 : rows - 1;
  if (!options_.eager) {
    const double top = get_vadjustment()->get_value() - options_.margin;
    const double bottom = top + get_allocated_height();
    firstRow = static_cast<std::size_t>(std::max(0.0, std::floor(top / tileH) - 1));
    const double lastInView = std::max(0.0, std::ceil(bottom / tileH) - 1);
    lastRow =
        std::min<std::size_t>(rows == 0 ? 0 : rows - 1, static_cast<std::size_t>(lastInView) + 1);
  }
  const std::size_t firstItem = firstRow * columns;
  const std::size_t endItem = rows == 0 ? 0 : std::min(count_, (lastRow + 1) * columns);

  // Tiles that left the rows kept go back to the spare ones.
  for (auto it = inUse_.begin(); it != inUse_.end();) {
    if (it->first < firstItem || it->first >= endItem) {
      it->second->hide();
      spare_.push_back(it->second);
      it = inUse_.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t index = firstItem; index < endItem; ++index) {
    Gtk::Widget* tile = tileFor(index);
    if (!tile) {
      if (spare_.empty()) {
        tiles_.push_back(factory_());
        tile = tiles_.back().get();
        layout_.put(*tile, 0, 0);
      } else {
        tile = spare_.back();
        spare_.pop_back();
      }
      binder_(*tile, index);
      inUse_[index] = tile;
    }
    const Gdk::Rectangle place(options_.margin + static_cast<int>(index % columns) * tileW,
                               options_.margin + static_cast<int>(index / columns) * tileH, tileW,
                               tileH);
    Gdk::Rectangle& last = placed_[tile];
    if (!(last == place)) {
      tile->set_size_request(tileW, tileH);
      layout_.move(*tile, place.get_x(), place.get_y());
      last = place;
    }
    tile->show();
  }
  placeFooter(gridBottom);
}

void LazyGrid::placeFooter(int gridBottom) {
  int height = gridBottom;
  if (footer_ && footer_->get_visible()) {
    int minimum = 0;
    int natural = 0;
    footer_->get_preferred_height(minimum, natural);
    int footerMinimumWidth = 0;
    int footerWidth = 0;
    footer_->get_preferred_width(footerMinimumWidth, footerWidth);
    layout_.move(*footer_, std::max(0, (get_allocated_width() - footerWidth) / 2), gridBottom);
    height += natural + options_.footerGap;
  }
  layout_.set_size(std::max(1, get_allocated_width()), std::max(1, height));
}

bool LazyGrid::TileLayout::on_focus(Gtk::DirectionType direction) {
  if (direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_TAB_BACKWARD) {
    return grid_.moveFocus(direction);
  }
  return Gtk::Layout::on_focus(direction);
}

void LazyGrid::TileLayout::on_set_focus_child(Gtk::Widget* child) {
  Gtk::Layout::on_set_focus_child(child);
  grid_.scrollToFocus(child);
}

bool LazyGrid::TileLayout::on_key_press_event(GdkEventKey* event) {
  return grid_.moveFocus(*event) || Gtk::Layout::on_key_press_event(event);
}

// By item rather than by where the tiles were last drawn: recycling mixes their order as
// children, and a tile made or moved since the last frame has not been placed yet.
bool LazyGrid::moveFocus(Gtk::DirectionType direction) {
  std::vector<Gtk::Widget*> order;
  for (const auto& [index, tile] : inUse_) order.push_back(tile);
  if (footer_) order.push_back(footer_);
  if (direction == Gtk::DIR_TAB_BACKWARD) std::reverse(order.begin(), order.end());

  auto next = std::find(order.begin(), order.end(), layout_.get_focus_child());
  if (next == order.end()) {
    // Coming in: at the first tile in view that way, not at the row kept beyond it.
    next = std::find_if(order.begin(), order.end(), [this](Gtk::Widget* widget) {
      const auto index = indexOf(widget);
      return !index || rowInView(*index / static_cast<std::size_t>(std::max(1, options_.columns)));
    });
  } else if ((*next)->child_focus(direction)) {
    return true;  // within the focused tile
  } else {
    ++next;
  }
  for (; next != order.end(); ++next) {
    if ((*next)->child_focus(direction)) return true;
  }
  return false;
}

bool LazyGrid::moveFocus(const GdkEventKey& event) {
  if ((event.state & gtk_accelerator_get_default_mod_mask()) != 0) return false;
  const auto from = indexOf(layout_.get_focus_child());
  if (!from) return false;  // the footer's keys are its own
  const auto to = keyTarget(event.keyval, *from);
  if (!to) return false;
  if (*to != *from) focusItem(*to);
  return true;
}

// Where a key sends the focus from item `from`; `from` itself at an edge, nothing for a key
// the grid leaves alone.
std::optional<std::size_t> LazyGrid::keyTarget(unsigned keyval, std::size_t from) const {
  const std::size_t columns = std::max(1, options_.columns);
  const std::size_t last = count_ - 1;
  const std::size_t lastRow = last / columns;
  const std::size_t row = from / columns;
  const std::size_t column = from % columns;
  // Rows wholly in view; at least one, so a page key always moves.
  const auto page = static_cast<std::size_t>(
      std::max(1.0, std::floor(get_vadjustment()->get_page_size() / std::max(1, tileHeight()))));
  auto inRow = [&](std::size_t target) { return std::min(target * columns + column, last); };
  switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return from == 0 ? from : from - 1;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return std::min(from + 1, last);
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return row == 0 ? from : from - columns;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return row == lastRow ? from : inRow(row + 1);
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return inRow(row - std::min(row, page));
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return inRow(std::min(lastRow, row + page));
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return 0;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return last;
    default:
      return std::nullopt;
  }
}

// The item's row is scrolled into view, which binds a tile to it, before the tile takes the
// focus.
bool LazyGrid::focusItem(std::size_t index) {
  if (index >= count_) return false;
  if (!tileFor(index)) {
    layoutTiles();  // the grid's height may not count the latest items yet
    const double top =
        options_.margin + static_cast<double>(index / std::max(1, options_.columns)) * tileHeight();
    get_vadjustment()->clamp_page(top, top + tileHeight());
    if (!tileFor(index)) layoutTiles();
  }
  Gtk::Widget* tile = tileFor(index);
  return tile && tile->child_focus(Gtk::DIR_TAB_FORWARD);
}

// A tile that takes the keyboard focus scrolls into view: to where it is being placed, which
// its allocation may not show yet.
void LazyGrid::scrollToFocus(Gtk::Widget* child) {
  if (!child || !indexOf(child)) return;
  const Gdk::Rectangle& place = placed_.at(child);
  get_vadjustment()->clamp_page(place.get_y(), place.get_y() + place.get_height());
}

std::optional<std::size_t> LazyGrid::indexOf(const Gtk::Widget* tile) const {
  for (const auto& [index, used] : inUse_) {
    if (used == tile) return index;
  }
  return std::nullopt;
}

bool LazyGrid::rowInView(std::size_t row) const {
  const double top = options_.margin + static_cast<double>(row) * tileHeight();
  const double viewTop = get_vadjustment()->get_value();
  return top + tileHeight() > viewTop && top < viewTop + get_vadjustment()->get_page_size();
}

}  // namespace widgets
