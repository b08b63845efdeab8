#pragma once

#include "async/task.h"
#include "widgets/settings_group.h"
#include "widgets/title_bar.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

namespace crayonia {

class SettingView : public Gtk::Box {
 public:
  SettingView();

  // Opens the privacy page in the desktop's browser; fails with "Could not launch " and the
  // address when it cannot.
  static async::Task<void> openUrl();
  // Reads the version, then shows the about box.
  static async::Task<void> showAbout();

 private:
  widgets::TitleBar titleBar_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 16};
  widgets::SettingsGroup privacyGroup_;
  widgets::SettingsGroup aboutGroup_;
};

}  // namespace crayonia
