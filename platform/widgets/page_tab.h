// One tab of a tab strip: a radio button that a screen reader knows as a page tab, selected
// while it is active (rather than "checked", which a tab is not).
#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/radiobutton.h>

namespace widgets {

class PageTabInit : public Glib::ExtraClassInit {
 protected:
  PageTabInit();
};

class PageTab : public PageTabInit, public Gtk::RadioButton {
 public:
  explicit PageTab(Gtk::RadioButton::Group& group);

 protected:
  void on_toggled() override;
};

}  // namespace widgets
