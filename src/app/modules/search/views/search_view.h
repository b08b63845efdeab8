#pragma once

#include "widgets/title_bar.h"

#include <gtkmm/box.h>

namespace crayonia {

class SearchView : public Gtk::Box {
 public:
  SearchView();

 private:
  widgets::TitleBar titleBar_{widgets::TitleBar::Title::Start};
};

}  // namespace crayonia
