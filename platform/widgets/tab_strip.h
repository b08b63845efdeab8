// A strip of equally wide tab labels bound to a tab selection. The selected label sits on a
// filled rounded highlight. Tab stops once in the strip, at the selected tab; the arrow keys go
// between tabs.
#pragma once

#include "state/tab_selection.h"

#include <gtkmm/box.h>
#include <gtkmm/radiobutton.h>

#include <memory>
#include <string>
#include <vector>

namespace widgets {

class TabStrip : public Gtk::Box {
 public:
  explicit TabStrip(state::TabSelection& selection);

  // The label of the tab at `index`; call again whenever the texts change.
  void setLabel(int index, const std::string& text);
  Gtk::RadioButton& tab(int index) { return *tabs_.at(static_cast<std::size_t>(index)); }

  static constexpr int kHeight = 48;

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_focus(Gtk::DirectionType direction) override;

 private:
  void showSelected(int index);

  state::TabSelection& selection_;
  std::vector<std::unique_ptr<Gtk::RadioButton>> tabs_;
  bool updating_ = false;
};

}  // namespace widgets
