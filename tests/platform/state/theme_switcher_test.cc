#include "state/theme_switcher.h"
#include "main_loop.h"
#include "theme/colour.h"

#include <giomm/settings.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

namespace {

using testing_support::runUntil;

theme::Colour textColour(Gtk::Widget& widget) {
  return theme::fromGdk(widget.get_style_context()->get_color(widget.get_state_flags()));
}

// A desktop that asks for a dark look, while GTK's own theme stays the light one (as the
// desktop's dark style switch leaves it): the toolkit's widgets go dark with the app, and the
// app's style sheet still outranks the toolkit's.
TEST(ThemeSwitcher, TheToolkitsWidgetsTakeTheAppsLookAndTheAppsSheetWins) {
  auto desktop = Gio::Settings::create("org.gnome.desktop.interface");
  desktop->set_string("color-scheme", "prefer-light");
  Gtk::Window window;
  Gtk::Box box;
  Gtk::Button button("plain");
  Gtk::Label label("styled");
  label.set_name("styled");
  box.add(button);
  box.add(label);
  window.add(box);
  window.show_all();
  state::ThemeSwitcher switcher("#styled { color: #008000; }", "#styled { color: #800000; }");

  struct Case {
    const char* scheme;
    bool dark;
    theme::Colour styled;
  };
  for (const Case& c : {Case{"prefer-dark", true, theme::hex("#800000")},
                        Case{"prefer-light", false, theme::hex("#008000")},
                        Case{"prefer-dark", true, theme::hex("#800000")}}) {
    SCOPED_TRACE(c.scheme);
    desktop->set_string("color-scheme", c.scheme);
    ASSERT_TRUE(runUntil([&] { return switcher.dark() == c.dark; }));
    EXPECT_TRUE(runUntil([&] {
      const double text = theme::relativeLuminance(textColour(button));
      return c.dark ? text > 0.6 : text < 0.1;
    })) << "the button's text is "
        << theme::toHex(textColour(button));
    EXPECT_EQ(textColour(label), c.styled);
  }
  desktop->reset("color-scheme");
  testing_support::drainPending();
}

// As the runner leaves GTK when the desktop asks for dark: its theme's dark variant read
// already. The switcher keeps it without having GTK read its theme again, and gives GTK's
// setting back to the desktop's value once the key leaves the choice to GTK.
TEST(ThemeSwitcher, KeepsTheDarkVariantGtkStartedWithAndGivesTheSettingBack) {
  auto desktop = Gio::Settings::create("org.gnome.desktop.interface");
  desktop->set_string("color-scheme", "prefer-dark");
  auto gtk = Gtk::Settings::get_default();
  gtk->property_gtk_application_prefer_dark_theme() = true;
  int changes = 0;
  auto watch = gtk->property_gtk_application_prefer_dark_theme().signal_changed().connect(
      [&] { ++changes; });
  Gtk::Window window;
  Gtk::Button button("plain");
  window.add(button);
  window.show_all();
  {
    state::ThemeSwitcher switcher("", "");
    EXPECT_TRUE(switcher.dark());
    EXPECT_EQ(changes, 0) << "GTK's setting was set again, which has GTK read its theme again";
    EXPECT_GT(theme::relativeLuminance(textColour(button)), 0.6);

    desktop->set_string("color-scheme", "default");
    ASSERT_TRUE(runUntil([&] { return !switcher.dark(); }));
    EXPECT_FALSE(gtk->property_gtk_application_prefer_dark_theme().get_value());
    EXPECT_TRUE(runUntil([&] { return theme::relativeLuminance(textColour(button)) < 0.1; }))
        << "the button's text is " << theme::toHex(textColour(button));
  }
  watch.disconnect();
  desktop->reset("color-scheme");
  testing_support::drainPending();
}

}  // namespace
