/*
 * Declares the home screen's box, which keeps one selection in step with a tab strip, a stack of
 * lazily built pages and the input handlers.
 */
#pragma once

#include "app/modules/home/controllers/home_controller.h"
#include "widgets/tab_strip.h"
#include "widgets/title_bar.h"

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gestureswipe.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/stack.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace crayonia {

class HomeView : public Gtk::Box {
 public:
  HomeView();

  // The "more" menu's entries carry these values.
  static const std::vector<std::string>& moreMenuKeys();
  static void handleMoreContextMenuItemClick(const std::string& value);
  static void openSearch();

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void showPage(int index);
  bool onScroll(GdkEventScroll* event);
  void relabel();

  // Members are initialised in this order: selection_ is read from controller_, and strip_ is
  // built on *selection_, so both must stay above it.
  std::shared_ptr<HomeController> controller_;
  std::shared_ptr<state::TabSelection> selection_;
  widgets::TitleBar titleBar_;
  Gtk::MenuButton more_;
  Gtk::Menu menu_;
  std::vector<std::unique_ptr<Gtk::MenuItem>> menuItems_;
  widgets::TabStrip strip_;
  Gtk::EventBox pageArea_;
  Gtk::Stack pages_;
  std::array<std::unique_ptr<Gtk::Widget>, 4> built_;
  Glib::RefPtr<Gtk::GestureSwipe> swipe_;
  // These two last for one smooth-scroll gesture, across many events, until its stop event clears
  // them.
  double swipeDistance_ = 0;
  bool swipeDone_ = false;
};

}  // namespace crayonia
