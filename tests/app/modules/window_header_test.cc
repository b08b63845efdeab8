// Where the desktop draws no title bar of its own (GNOME), the window has a header bar, and the
// top screen's own bar is shown inside it: one bar, with the window's controls.
#include "app/modules/widgets/paint_widget.h"
#include "app/routes/app_pages.h"
#include "app_harness.h"
#include "main_loop.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>

namespace {

using testing_support::AppHarness;
using testing_support::findByName;
using testing_support::runUntil;

class WindowHeaderTest : public ::testing::Test {
 protected:
  AppHarness app{AppHarness::Options{.headerBar = true}};

  Gtk::Widget* shownBar() { return Glib::wrap(gtk_header_bar_get_custom_title(app.headerBar())); }
  // Whether `bar` is packed at the top of the current screen, as without a header bar.
  bool atTopOf(Gtk::Widget& bar, Gtk::Widget& screen) {
    auto* box = dynamic_cast<Gtk::Box*>(&screen);
    return bar.get_parent() == &screen && box && box->get_children().front() == &bar;
  }
  // A paint screen on an empty picture, above the home screen.
  void openPaintScreen() {
    app.root().navigator().push(
        [] {
          return std::make_unique<crayonia::PaintWidget>(
              crayonia::PaintPicture{
                  .address = {},
                  .image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 50, 50)},
              7);
        },
        "paint");
  }
};

TEST_F(WindowHeaderTest, TheTopScreensBarGoesIntoTheHeaderBarAndBackToItsScreen) {
  ASSERT_TRUE(app.waitUntilReady());
  state::Navigator& navigator = app.root().navigator();
  Gtk::Widget* home = navigator.currentWidget();
  Gtk::Widget& homeBar = app.widget("home-title-bar");
  ASSERT_EQ(shownBar(), &homeBar) << "one bar: the home screen's, in the window's header bar";
  EXPECT_FALSE(homeBar.is_ancestor(*home));
  EXPECT_EQ(app.window().get_title(), "Crayonia") << "the window keeps its name";

  navigator.toNamed(crayonia::AppPages::kSetting);
  Gtk::Widget* settings = navigator.currentWidget();
  ASSERT_NE(shownBar(), nullptr);
  EXPECT_NE(shownBar(), &homeBar);
  EXPECT_FALSE(shownBar()->is_ancestor(*settings)) << "the settings screen's bar, out of it";
  EXPECT_TRUE(atTopOf(homeBar, *home)) << "the home screen has its bar back, where it was";
  auto* back = dynamic_cast<Gtk::Button*>(findByName(*shownBar(), "back-button"));
  ASSERT_NE(back, nullptr) << "the screen's back control is in the header bar";
  EXPECT_TRUE(back->is_visible());

  back->clicked();
  ASSERT_TRUE(runUntil([&] { return navigator.currentWidget() == home; }));
  EXPECT_EQ(shownBar(), &homeBar);

  // A dialog holds the screens, and their bar with them.
  navigator.showDialog([] { return std::make_unique<Gtk::Label>("a dialog"); });
  EXPECT_EQ(shownBar(), &homeBar) << "the screen beneath keeps the header bar";
  EXPECT_FALSE(homeBar.get_sensitive());
  navigator.pop();
  EXPECT_TRUE(homeBar.get_sensitive());

  // The busy overlay too, unless it lets input pass.
  app.root().loading().present();
  EXPECT_FALSE(homeBar.get_sensitive());
  app.root().loading().dismiss();
  EXPECT_TRUE(homeBar.get_sensitive());

  // A header bar destroys what it holds, as the window's closing destroys it: the bar goes
  // home first.
  gtk_widget_destroy(GTK_WIDGET(app.headerBar()));
  EXPECT_TRUE(atTopOf(homeBar, *home));
  EXPECT_TRUE(homeBar.get_visible());
}

TEST_F(WindowHeaderTest, ThePaintScreensToolsAndBackAreInTheHeaderBar) {
  ASSERT_TRUE(app.waitUntilReady());
  state::Navigator& navigator = app.root().navigator();
  openPaintScreen();
  Gtk::Widget* bar = shownBar();
  ASSERT_NE(bar, nullptr);
  for (const char* name : {"back-button", "render-button", "print-button"}) {
    EXPECT_NE(findByName(*bar, name), nullptr) << name;
  }
  // An untouched drawing is left at once.
  dynamic_cast<Gtk::Button&>(*findByName(*bar, "back-button")).clicked();
  ASSERT_TRUE(runUntil([&] { return navigator.currentPath() != "paint"; }));
  ASSERT_NE(shownBar(), nullptr);
  EXPECT_EQ(shownBar()->get_name(), "home-title-bar");
}

TEST_F(WindowHeaderTest, TheKeyboardReachesTheBarInTheHeaderBar) {
  ASSERT_TRUE(app.waitUntilReady());
  testing_support::giveKeyboardFocus(app.window());
  Gtk::Widget& search = app.widget("search-button");
  ASSERT_TRUE(search.is_ancestor(*shownBar()));
  bool reached = false;
  for (int press = 0; press < 40 && !reached; ++press) {
    testing_support::pressKey(*app.root().navigator().currentWidget(), GDK_KEY_Tab);
    reached = search.has_focus();
  }
  EXPECT_TRUE(reached) << "Tab goes on from the screen into the header bar";
}

TEST_F(WindowHeaderTest, TheScreensKeysWorkWhileTheFocusIsInItsBarOrNowhere) {
  ASSERT_TRUE(app.waitUntilReady());
  state::Navigator& navigator = app.root().navigator();
  openPaintScreen();
  auto& fill = dynamic_cast<Gtk::ToggleButton&>(app.widget("fill-button"));
  auto& brush = dynamic_cast<Gtk::ToggleButton&>(app.widget("brush-button"));
  auto& print = *findByName(*shownBar(), "print-button");
  struct Case {
    const char* where;
    Gtk::Widget* focus;
    unsigned key;
    Gtk::ToggleButton& tool;
  };
  // A click on a tool in the header bar leaves the focus there.
  for (const Case& c : {Case{"on a control in the header bar", &print, GDK_KEY_f, fill},
                        Case{"nowhere", nullptr, GDK_KEY_b, brush}}) {
    SCOPED_TRACE(std::string("focus ") + c.where);
    ASSERT_FALSE(c.tool.get_active());
    if (c.focus) {
      c.focus->set_sensitive(true);
      c.focus->grab_focus();
      ASSERT_TRUE(c.focus->is_focus());
    } else {
      gtk_window_set_focus(app.window().gobj(), nullptr);
    }
    testing_support::pressKey(*navigator.currentWidget(), c.key);
    EXPECT_TRUE(c.tool.get_active()) << "the key picks its tool";
  }
  // Escape is still the window's: it leaves the untouched drawing.
  testing_support::pressKey(*navigator.currentWidget(), GDK_KEY_Escape);
  EXPECT_TRUE(runUntil([&] { return navigator.currentPath() != "paint"; }));
}

TEST(WindowHeaderWithoutHeaderBar, EveryScreenKeepsItsBar) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  Gtk::Widget& homeBar = app.widget("home-title-bar");
  EXPECT_TRUE(homeBar.is_ancestor(*app.root().navigator().currentWidget()));
}

}  // namespace
