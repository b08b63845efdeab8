#pragma once

#include <gtkmm/box.h>

namespace crayonia {

class NewestImageView : public Gtk::Box {
 public:
  NewestImageView();
};

}  // namespace crayonia
