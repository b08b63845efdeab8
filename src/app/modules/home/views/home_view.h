#pragma once

#include <gtkmm/box.h>

namespace crayonia {

class HomeView : public Gtk::Box {
 public:
  HomeView();
};

}  // namespace crayonia
