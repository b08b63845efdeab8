#pragma once

#include "app/modules/widgets/catalogue_grid_view.h"
#include "widgets/title_bar.h"

#include <gtkmm/box.h>

namespace crayonia {

// A screen of one book: its name in a centred title with a back control, and its grid.
class BookScreen : public Gtk::Box {
 public:
  BookScreen(std::shared_ptr<PagedFeedController> controller, CatalogueGridView::Tiles tiles,
             std::string bookRoute);

 private:
  widgets::TitleBar titleBar_{widgets::TitleBar::Title::Centred};
  CatalogueGridView grid_;
};

}  // namespace crayonia
