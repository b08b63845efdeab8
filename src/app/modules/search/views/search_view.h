/*
 * Declares the search screen as a vertical box that owns its widgets and shares its controller.
 */
#pragma once

#include "app/modules/search/controllers/search_controller.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "widgets/search_field.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <memory>

namespace crayonia {

class SearchView : public Gtk::Box {
 public:
  SearchView();

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  // Must stay above field_ and grid_: members are built in declaration order, and both read it.
  std::shared_ptr<SearchController> controller_;
  Gtk::Box titleBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Button back_;
  widgets::SearchField field_;
  Gtk::Label nothingFound_;
  CatalogueGridView grid_;
};

}  // namespace crayonia
