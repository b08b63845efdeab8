#pragma once

#include <gtkmm/box.h>

namespace crayonia {

class ColoringBookView : public Gtk::Box {
 public:
  ColoringBookView();
};

}  // namespace crayonia
