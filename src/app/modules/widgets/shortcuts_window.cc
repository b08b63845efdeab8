/*
 * Builds a GTK shortcuts window from the table in groups() and shows it as a modal dialog. show()
 * gets the window from forCurrentLanguage(), which builds it on the first request for a language
 * and reuses it afterwards. The constructor turns each group and shortcut into a widget, then
 * walks the finished tree with translateToolkitParts() to set the texts of the parts GTK made
 * itself. Texts are read once, during construction, so a window stays in the language it was built
 * in.
 */
#include "shortcuts_window.h"

#include "state/app_root.h"
#include "state/translated.h"

#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/searchentry.h>
#include <gtkmm/shortcutsgroup.h>
#include <gtkmm/shortcutssection.h>
#include <gtkmm/shortcutsshortcut.h>
#include <gtkmm/togglebutton.h>

#include <map>
#include <memory>

namespace crayonia {
namespace {

// The texts of the window's own parts in the app's language: the toolkit's catalogue of some
// languages has no text for them, and a screen reader has no name for its buttons.
void translateToolkitParts(Gtk::Widget& root, bool inTitleBar) {
  // Labels are replaced only in the title bar; those in the body include the shortcut titles,
  // which must keep their text.
  if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && inTitleBar) {
    label->set_text(state::tr("shortcuts"));
  }
  if (auto* entry = dynamic_cast<Gtk::SearchEntry*>(&root)) {
    entry->set_placeholder_text(state::tr("search"));
  }
  // A menu button is a toggle button too, so it is left out here and gets its own name below.
  if (auto* toggle = dynamic_cast<Gtk::ToggleButton*>(&root);
      toggle && !dynamic_cast<Gtk::MenuButton*>(&root)) {
    if (auto accessible = toggle->get_accessible()) accessible->set_name(state::tr("search"));
  }
  if (auto* menu = dynamic_cast<Gtk::MenuButton*>(&root)) {
    if (auto accessible = menu->get_accessible()) accessible->set_name(state::tr("shortcuts"));
  }
  // The search bar's close button.
  if (auto* button = dynamic_cast<Gtk::Button*>(&root);
      button && !dynamic_cast<Gtk::ToggleButton*>(&root) && button->get_label().empty()) {
    auto accessible = button->get_accessible();
    // Set only where the button has no name yet, so one that the toolkit gave stays.
    if (accessible && accessible->get_name().empty()) accessible->set_name(state::tr("close"));
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    // Unlike foreach, forall also visits the internal children of a composite widget, and the
    // toolkit's own parts are among them. The callback is a plain C function pointer and can
    // capture nothing, so the flag travels as its data: a non-null pointer means true.
    gtk_container_forall(
        container->gobj(),
        [](GtkWidget* child, gpointer inTitleBar) {
          translateToolkitParts(*Glib::wrap(child), inTitleBar != nullptr);
        },
        inTitleBar ? &root : nullptr);
  }
}

}  // namespace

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
        {"<Alt>1...<Alt>4", "goToTab"},
        {"Left Right Up Down", "moveInGrid"},
        {"Home End", "firstOrLastPicture"},
        {"Page_Up Page_Down", "pageOfPictures"},
        {"F5 <Control>r", "reloadDrafts"}}},
      {"shortcutsPainting",
       {{"<Control>z", "undo"},
        {"<Control><Shift>z <Control>y", "redo"},
        {"b", "brush"},
        {"e", "eraser"},
        {"f", "fill"},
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

ShortcutsWindow::ShortcutsWindow() {
  set_name("shortcuts-window");
  set_modal(true);
  set_title(state::tr("shortcuts"));
  // The window owns what is added to it, down to each shortcut.
  auto* section = Gtk::make_managed<Gtk::ShortcutsSection>();
  section->property_section_name() = "shortcuts";
  section->property_title() = state::tr("shortcuts");
  // A column takes at most 16 lines before the groups go on in another column.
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
  add(*section);
  // Has to follow add(), since the walk reaches only widgets already in the window. The title bar
  // gets a pass with the flag set, as only there may labels change.
  translateToolkitParts(*this, false);
  if (Gtk::Widget* titleBar = get_titlebar()) translateToolkitParts(*titleBar, true);
}

ShortcutsWindow& ShortcutsWindow::forCurrentLanguage() {
  // Kept until the process ends (see the class).
  static std::map<std::string, std::unique_ptr<ShortcutsWindow>> windows;
  // Indexing adds an empty pointer for a language not met before, and the next line fills it.
  auto& window = windows[state::AppRoot::current().translations().language()];
  if (!window) window = std::make_unique<ShortcutsWindow>();
  return *window;
}

void ShortcutsWindow::show() {
  state::AppRoot::current().navigator().showWindowDialog(
      forCurrentLanguage(), {.dismissOnTapOutside = true, .dimOpacity = 0.5});
}

}  // namespace crayonia
