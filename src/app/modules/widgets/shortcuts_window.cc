#include "shortcuts_window.h"

#include "state/app_root.h"
#include "state/translated.h"

#include <gtkmm/shortcutsgroup.h>
#include <gtkmm/shortcutssection.h>
#include <gtkmm/shortcutsshortcut.h>

namespace crayonia {

const std::vector<ShortcutsWindow::Group>& ShortcutsWindow::groups() {
  static const std::vector<Group> all = {
      {"shortcutsGeneral",
       {{"F1 <Control>question", "shortcuts"},
        {"Escape <Alt>Left", "back"},
        {"Tab <Shift>Tab", "moveFocus"},
        {"<Control>w", "closeWindow"},
        {"<Control>q", "quit"}}},
      {"shortcutsHome",
       {{"<Control>f", "search"},
        {"F10", "openMenu"},
        {"<Control>Page_Down <Control>Tab", "nextTab"},
        {"<Control>Page_Up <Control><Shift>Tab", "previousTab"},
        {"<Alt>1...<Alt>4", "goToTab"}}},
      {"shortcutsPainting",
       {{"<Control>z", "undo"},
        {"<Control><Shift>z <Control>y", "redo"},
        {"b", "brush"},
        {"e", "eraser"},
        {"<Control>plus", "zoomIn"},
        {"<Control>minus", "zoomOut"},
        {"<Control>0", "zoomReset"},
        {"Left Right Up Down", "moveZoomed"},
        {"<Control>s", "saveDraft"},
        {"<Control>p", "printLineArt"}}},
      {"shortcutsFinished",
       {{"plus", "zoomIn"},
        {"minus", "zoomOut"},
        {"0", "zoomReset"},
        {"Left Right Up Down", "moveZoomed"}}},
  };
  return all;
}

std::unique_ptr<Gtk::ShortcutsWindow> ShortcutsWindow::build() {
  auto window = std::make_unique<Gtk::ShortcutsWindow>();
  window->set_name("shortcuts-window");
  window->set_modal(true);
  window->set_title(state::tr("shortcuts"));
  // The window owns what is added to it, down to each shortcut.
  auto* section = Gtk::make_managed<Gtk::ShortcutsSection>();
  section->property_section_name() = "shortcuts";
  section->property_title() = state::tr("shortcuts");
  section->property_max_height() = 16;
  for (const Group& group : groups()) {
    auto* box = Gtk::make_managed<Gtk::ShortcutsGroup>();
    box->property_title() = state::tr(group.titleKey);
    for (const Shortcut& shortcut : group.shortcuts) {
      auto* row = Gtk::make_managed<Gtk::ShortcutsShortcut>();
      row->property_accelerator() = shortcut.accelerator;
      row->property_title() = state::tr(shortcut.titleKey);
      box->add(*row);
    }
    section->add(*box);
  }
  section->show_all();
  window->add(*section);
  return window;
}

void ShortcutsWindow::show() {
  state::AppRoot::current().navigator().showWindowDialog(
      build(), {.dismissOnTapOutside = true, .dimOpacity = 0.5});
}

}  // namespace crayonia
