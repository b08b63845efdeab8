// A rounded group of settings items; each item shows an icon, a title and a subtitle, and
// runs its action when activated by a click or the keyboard.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgets {

class SettingsItem : public Gtk::ListBoxRow {
 public:
  SettingsItem(const std::string& iconName, std::function<void()> action);

  // Shown and given to screen readers as the item's name and description.
  void setTexts(const std::string& title, const std::string& subtitle);
  const Gtk::Label& title() const { return title_; }
  const Gtk::Label& subtitle() const { return subtitle_; }
  void activateItem() { action_(); }

 private:
  std::function<void()> action_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Image icon_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
};

class SettingsGroup : public Gtk::ListBox {
 public:
  SettingsGroup();
  SettingsItem& addItem(const std::string& iconName, std::function<void()> action);

 private:
  std::vector<std::unique_ptr<SettingsItem>> items_;
};

}  // namespace widgets
