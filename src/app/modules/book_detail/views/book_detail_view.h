#pragma once

#include "widgets/title_bar.h"

#include <gtkmm/box.h>

namespace crayonia {

class BookDetailView : public Gtk::Box {
 public:
  BookDetailView();

 private:
  widgets::TitleBar titleBar_{widgets::TitleBar::Title::Centred};
};

}  // namespace crayonia
