#pragma once

#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "widgets/lazy_grid.h"
#include "widgets/pull_to_refresh.h"

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <memory>

namespace crayonia {

// The Draft tab: the placeholder grid until the drafts have been listed once, then a grid of
// their tiles, 4 columns of cards 0.8 as wide as high, the most recently saved first. Tiles are
// made only for the rows in view and reused as the grid scrolls. Pulling the grid down past
// its top, F5 and Ctrl+R list the drafts again, keeping the grid on screen meanwhile.
class DraftImageView : public Gtk::Box {
 public:
  DraftImageView();
  ~DraftImageView() override;

  widgets::LazyGrid& grid() { return grid_; }
  widgets::PullToRefresh& refresher() { return refresher_; }
  bool showsPlaceholder() const { return content_.get_visible_child_name() == "placeholder"; }

 private:
  void showContent();
  std::unique_ptr<Gtk::Widget> makeTile();
  void bindTile(Gtk::Widget& tile, std::size_t index);
  void bindToplevel();
  bool onWindowKey(GdkEventKey* event);

  std::shared_ptr<DraftImageController> controller_;
  Gtk::Stack content_;
  widgets::LazyGrid grid_;
  widgets::PullToRefresh refresher_;
  std::unique_ptr<Gtk::Widget> placeholder_;
  sigc::connection windowKeys_;
};

}  // namespace crayonia
