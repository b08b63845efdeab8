/*
 * Declares a box whose one member is a catalogue grid.
 */
#pragma once

#include "app/modules/widgets/catalogue_grid_view.h"

#include <gtkmm/box.h>

namespace crayonia {

class PopularImageView : public Gtk::Box {
 public:
  PopularImageView();

 private:
  CatalogueGridView grid_;
};

}  // namespace crayonia
