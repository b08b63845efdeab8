#pragma once

#include "app/common/catalogue_controller.h"
#include "app/common/paged_feed_controller.h"
#include "app/modules/widgets/retry_widget.h"
#include "widgets/lazy_grid.h"

#include <gtkmm/box.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <memory>
#include <string>

namespace crayonia {

// What a catalogue list screen shows of its controller: the placeholder grid while the first
// page loads, then a grid of tiles with a spinner under it while a further page loads, or a
// control to try again when the catalogue could not be reached.
class CatalogueGridView : public Gtk::Stack {
 public:
  enum class Tiles { Pictures, Books };

  struct Options {
    Tiles tiles = Tiles::Pictures;
    std::string bookRoute;  // for book tiles: the route a tap opens
    int columns = 4;
    int margin = 0;
    int footerGap = 0;
    bool eager = false;  // every tile made at once (a list that is not paged)
  };

  // `paged` is the same controller when its list grows page by page, else null.
  CatalogueGridView(std::shared_ptr<CatalogueController> controller, PagedFeedController* paged,
                    Options options);

  widgets::LazyGrid& grid() { return grid_; }
  bool showsPlaceholder() const { return get_visible_child_name() == "placeholder"; }
  bool offersRetry() const { return get_visible_child_name() == "retry"; }
  // Makes the grid's columns follow the window: `columns` is asked again on every resize.
  void setColumns(std::function<int()> columns);

 private:
  void showContent();
  std::unique_ptr<Gtk::Widget> makeTile() const;
  void bindTile(Gtk::Widget& tile, std::size_t index) const;

  std::shared_ptr<CatalogueController> controller_;
  Options options_;
  widgets::LazyGrid grid_;
  Gtk::Box footer_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Spinner spinner_;
  std::unique_ptr<RetryWidget> retry_;
  std::unique_ptr<Gtk::Widget> placeholder_;
  std::function<int()> columns_;
};

}  // namespace crayonia
