#pragma once

#include <gtkmm/aboutdialog.h>

#include <string>

namespace crayonia {

// The toolkit's about box with the app's logo, name, version, legal line and the three
// information texts.
class AboutBox {
 public:
  // Shows it as a dialog route over the current screen, which is dimmed.
  static void show(const std::string& version);
  // The legal line for the year the box is opened in.
  static std::string legalLine(int year);
  static std::unique_ptr<Gtk::AboutDialog> build(const std::string& version, int year);
};

}  // namespace crayonia
