#pragma once

#include <gtkmm/shortcutswindow.h>

#include <memory>
#include <string>
#include <vector>

namespace crayonia {

// The toolkit's window listing every keyboard shortcut of the app, in the current language.
class ShortcutsWindow {
 public:
  struct Shortcut {
    std::string accelerator;  // as GTK writes keys; several separated by spaces
    std::string titleKey;
  };
  struct Group {
    std::string titleKey;
    std::vector<Shortcut> shortcuts;
  };

  // Every shortcut, grouped by where it works.
  static const std::vector<Group>& groups();
  // Shows it as a dialog route over the current screen (F1, Ctrl+?).
  static void show();
  static std::unique_ptr<Gtk::ShortcutsWindow> build();
};

}  // namespace crayonia
