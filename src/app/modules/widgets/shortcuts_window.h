#pragma once

#include <gtkmm/shortcutswindow.h>

#include <string>
#include <vector>

namespace crayonia {

// The toolkit's window listing every keyboard shortcut of the app.
//
// GTK 3.24 leaves handlers of a destroyed shortcuts window connected, and the next change of
// style anywhere then reads freed memory. So one window is made for each language the first
// time it is asked for, and kept, hidden between showings, until the process ends.
class ShortcutsWindow : public Gtk::ShortcutsWindow {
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
  // Shows the window of the current language as a dialog route over the current screen.
  static void show();

  // In the current language; show() makes and keeps the one to show.
  ShortcutsWindow();

 private:
  // The window of the current language.
  static ShortcutsWindow& forCurrentLanguage();
};

}  // namespace crayonia
