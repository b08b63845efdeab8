#pragma once

#include <gtkmm/box.h>

namespace crayonia {

class DraftImageView : public Gtk::Box {
 public:
  DraftImageView();
};

}  // namespace crayonia
