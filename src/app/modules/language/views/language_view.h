/*
 * Declares the language screen, whose entries own the widgets of each row together with the locale
 * that the row selects.
 */
#pragma once

#include "app/modules/language/controllers/language_controller.h"
#include "widgets/title_bar.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>

#include <memory>
#include <vector>

namespace crayonia {

class LanguageView : public Gtk::Box {
 public:
  LanguageView();

 private:
  struct Entry {
    Gtk::ListBoxRow row;
    Gtk::Box box{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Label text;
    Gtk::Image check;
    state::Locale locale;
  };

  Entry& addEntry(const char* text, const char* code, state::Locale locale);

  std::shared_ptr<LanguageController> controller_;
  widgets::TitleBar titleBar_{widgets::TitleBar::Title::Centred};
  Gtk::ListBox list_;
  // Held by pointer, so that growing the vector does not move widgets already placed in the list.
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace crayonia
