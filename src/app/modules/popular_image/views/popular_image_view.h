#pragma once

#include <gtkmm/box.h>

namespace crayonia {

class PopularImageView : public Gtk::Box {
 public:
  PopularImageView();
};

}  // namespace crayonia
