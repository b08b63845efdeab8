#pragma once

#include "widgets/title_bar.h"

#include <gtkmm/box.h>

namespace crayonia {

class ColoringBookDetailView : public Gtk::Box {
 public:
  ColoringBookDetailView();

 private:
  widgets::TitleBar titleBar_{widgets::TitleBar::Title::Centred};
};

}  // namespace crayonia
