/*
 * Shows a shared selection as a row of radio buttons, one for each of its entries. The selection
 * holds the truth: clicks and arrow keys change it, and its observer then makes the matching
 * button active. A flag held during that update keeps the button's toggle from being sent back as
 * a new choice.
 */
#include "tab_strip.h"

#include "page_tab.h"
#include "state/translated.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>

namespace widgets {

TabStrip::TabStrip(state::TabSelection& selection)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), selection_(selection) {
  get_style_context()->add_class("tab-strip");
  set_homogeneous(true);
  set_size_request(-1, kHeight);
  if (auto accessible = get_accessible()) accessible->set_role(Atk::ROLE_PAGE_TAB_LIST);

  Gtk::RadioButton::Group group;
  for (int i = 0; i < selection.count(); ++i) {
    auto& tab = *tabs_.emplace_back(std::make_unique<PageTab>(group));
    tab.set_mode(false);  // a button, not a round indicator
    tab.set_relief(Gtk::RELIEF_NONE);
    tab.get_style_context()->add_class("tab");
    tab.set_name("tab-" + std::to_string(i));
    // A change toggles two tabs, the one released and the one pressed; the active check lets just
    // the pressed one select.
    tab.signal_toggled().connect([this, i] {
      if (!updating_ && tabs_[static_cast<std::size_t>(i)]->get_active()) selection_.select(i);
    });
    pack_start(tab, Gtk::PACK_EXPAND_WIDGET);
  }
  selection_.observe(sigc::mem_fun(*this, &TabStrip::showSelected));
  showSelected(selection_.index());
  show_all();
}

void TabStrip::setLabel(int index, const std::string& text) {
  state::setLabel(tab(index), text);
}

void TabStrip::showSelected(int index) {
  updating_ = true;
  tab(index).set_active(true);
  updating_ = false;
}

bool TabStrip::on_key_press_event(GdkEventKey* event) {
  int step = 0;
  if (event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left) step = -1;
  if (event->keyval == GDK_KEY_Right || event->keyval == GDK_KEY_KP_Right) step = 1;
  // The mask leaves out lock keys, so Caps Lock does not matter, while Ctrl+Left goes to the
  // default handler.
  const bool plain = (event->state & gtk_accelerator_get_default_mod_mask()) == 0;
  if (step != 0 && plain) {
    selection_.select(selection_.index() + step);
    // The index is read again, so the focus follows what the selection settled on, whatever it
    // made of the step.
    tab(selection_.index()).grab_focus();
    return true;
  }
  return Gtk::Box::on_key_press_event(event);
}

// For Tab the strip is a single stop: focus enters at the selected tab, and the next Tab leaves.
bool TabStrip::on_focus(Gtk::DirectionType direction) {
  if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD) {
    return Gtk::Box::on_focus(direction);
  }
  const bool inside =
      std::any_of(tabs_.begin(), tabs_.end(), [](const auto& tab) { return tab->is_focus(); });
  if (inside) return false;  // Tab goes on past the strip
  tab(selection_.index()).grab_focus();
  return true;
}

}  // namespace widgets
