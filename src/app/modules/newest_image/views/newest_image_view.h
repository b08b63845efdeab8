/*
 * Declares a box that holds a single catalogue grid.
 */
#pragma once

#include "app/modules/widgets/catalogue_grid_view.h"

#include <gtkmm/box.h>

namespace crayonia {

class NewestImageView : public Gtk::Box {
 public:
  NewestImageView();

 private:
  CatalogueGridView grid_;
};

}  // namespace crayonia
