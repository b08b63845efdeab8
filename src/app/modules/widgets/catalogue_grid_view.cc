/*
 * Shows a catalogue controller's state as one of three stack pages: a loading placeholder, a retry
 * control or a lazy grid of tiles. List changes resize the grid, while changes of isLoading or
 * unreachable run showContent(), which picks the page. The grid calls back into makeTile() for a
 * new tile and bindTile() to fill it from the controller's list. A paged feed also gets its scroll
 * position attached and a footer spinner.
 */
#include "catalogue_grid_view.h"

#include "app/modules/widgets/book_tile_widget.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "state/translated.h"

namespace crayonia {

CatalogueGridView::CatalogueGridView(std::shared_ptr<CatalogueController> controller,
                                     PagedFeedController* paged, Options options)
    : controller_(std::move(controller)),
      options_(std::move(options)),
      grid_(
          {.columns = options_.columns,
           .tileRatio = 0.8,
           .margin = options_.margin,
           .footerGap = options_.footerGap,
           .eager = options_.eager},
          [this] { return makeTile(); },
          [this](Gtk::Widget& tile, std::size_t index) { bindTile(tile, index); }) {
  set_hexpand(true);
  set_vexpand(true);
  add(grid_, "list");
  grid_.set_name("catalogue-grid");
  spinner_.set_size_request(24, 24);
  spinner_.set_margin_top(8);
  spinner_.set_margin_bottom(8);
  state::translateName(spinner_, "loadingMore", false);
  footer_.pack_start(spinner_, Gtk::PACK_SHRINK);
  footer_.set_name("catalogue-footer");
  // Keeps a parent's show_all() from revealing the footer while nothing loads. That call then
  // skips the spinner too, so it is shown by itself below.
  footer_.set_no_show_all(true);
  spinner_.show();
  grid_.setFooter(footer_);
  grid_.show();

  // The controller is shared and may outlive this view; track_obj ends the observation when the
  // view is destroyed.
  controller_->images.observe(sigc::track_obj(
      [this](const state::ListChange& change) {
        // Rows added at the end extend the grid: with 20 tiles, an insertion of 10 at position 20
        // appends 10. An insertion at position 0, or another kind of change, sets the count anew
        // from the list.
        if (change.kind == state::ListChange::Kind::Inserted && change.position == grid_.count()) {
          grid_.append(change.count);
        } else {
          grid_.setCount(controller_->images.size());
        }
      },
      *this));
  controller_->isLoading.observe(sigc::track_obj([this](const bool&) { showContent(); }, *this));
  controller_->unreachable.observe(sigc::track_obj([this](const bool&) { showContent(); }, *this));
  if (paged) {
    grid_.attach(paged->scrollPosition);
    auto showSpinner = [this](const bool& loading) {
      footer_.set_visible(loading);
      loading ? spinner_.start() : spinner_.stop();
    };
    paged->isLoadingMore.observe(sigc::track_obj(showSpinner, *this));
    // Brings the footer in line with a load that may already be running.
    showSpinner(paged->isLoadingMore.get());
  }
  grid_.setCount(controller_->images.size());
  showContent();
}

// The function is called at once, so it must not be empty.
void CatalogueGridView::setColumns(std::function<int()> columns) {
  columns_ = std::move(columns);
  grid_.setColumns(columns_());
  grid_.signal_size_allocate().connect([this](Gtk::Allocation&) { grid_.setColumns(columns_()); });
}

// The placeholder and the retry control are made when they first show; the placeholder's
// columns follow the window by themselves. The retry control's icon, measured by the stack
// while hidden, would have the toolkit read its icon theme before the first frame.
void CatalogueGridView::showContent() {
  // Loading wins over unreachable: during a retry the placeholder replaces the retry control as
  // soon as isLoading is set.
  if (!controller_->isLoading.get()) {
    if (!controller_->unreachable.get()) return set_visible_child("list");
    if (!retry_) {
      retry_ = std::make_unique<RetryWidget>([this] { controller_->retry(); });
      add(*retry_, "retry");
    }
    return set_visible_child(*retry_);
  }
  if (!placeholder_) {
    placeholder_ = std::make_unique<ShimmerLoadWidget>();
    add(*placeholder_, "placeholder");
    // A stack does not switch to a hidden child, so the placeholder is shown before it is
    // selected.
    placeholder_->show();
  }
  set_visible_child("placeholder");
}

std::unique_ptr<Gtk::Widget> CatalogueGridView::makeTile() const {
  if (options_.tiles == Tiles::Books) return std::make_unique<BookTileWidget>(options_.bookRoute);
  return std::make_unique<ImageItemWidget>();
}

// The casts hold because makeTile() branches on the same option, which is not changed after
// construction. The index must lie within the controller's list.
void CatalogueGridView::bindTile(Gtk::Widget& tile, std::size_t index) const {
  const ColoringImage& record = controller_->images[index];
  if (options_.tiles == Tiles::Books) {
    static_cast<BookTileWidget&>(tile).setBook(record);
  } else {
    static_cast<ImageItemWidget&>(tile).setColoringImage(record);
  }
}

}  // namespace crayonia
