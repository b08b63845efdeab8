#pragma once

#include "app/modules/search/controllers/search_controller.h"
#include "app/modules/widgets/catalogue_grid_view.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <memory>

namespace crayonia {

class SearchView : public Gtk::Box {
 public:
  SearchView();

 private:
  std::shared_ptr<SearchController> controller_;
  Gtk::Box titleBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Button back_;
  Gtk::Entry field_;
  CatalogueGridView grid_;
};

}  // namespace crayonia
