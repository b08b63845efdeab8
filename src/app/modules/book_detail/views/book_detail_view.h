#pragma once

#include "app/modules/widgets/catalogue_grid_view.h"
#include "widgets/title_bar.h"

#include <gtkmm/box.h>

namespace crayonia {

class BookDetailView : public Gtk::Box {
 public:
  BookDetailView();

 private:
  widgets::TitleBar titleBar_{widgets::TitleBar::Title::Centred};
  CatalogueGridView grid_;
};

}  // namespace crayonia
