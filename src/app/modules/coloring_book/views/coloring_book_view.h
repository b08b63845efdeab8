/*
 * Declares a vertical box that owns its catalogue grid by value, so both share one lifetime.
 */
#pragma once

#include "app/modules/widgets/catalogue_grid_view.h"

#include <gtkmm/box.h>

namespace crayonia {

class ColoringBookView : public Gtk::Box {
 public:
  ColoringBookView();

 private:
  CatalogueGridView grid_;
};

}  // namespace crayonia
