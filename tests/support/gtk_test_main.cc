// The main of every test program that needs GTK: a private home, GTK on the virtual
// display, and no animations, so that what a test waits for is not a transition.
#include "locale_data.h"
#include "temp_home.h"

#include <gtest/gtest.h>
#include <gtkmm/main.h>
#include <gtkmm/settings.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  testing_support::useTemporaryHome();
  testing_support::useVietnameseLocaleData();
  // The tests' private runtime directory has no accessibility bus to talk to.
  setenv("NO_AT_BRIDGE", "1", 1);
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "No display: run the tests under xvfb-run (scripts/test does)\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_enable_animations() = false;
  // Clicks a test makes one after another are separate clicks, not a double click.
  settings->property_gtk_double_click_time() = 0;
  return RUN_ALL_TESTS();
}
