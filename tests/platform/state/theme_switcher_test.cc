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

}  // namespace
