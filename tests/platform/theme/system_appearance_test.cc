/*
 * Checks how the desktop's colour-scheme key, GTK's dark setting, the theme name and the GTK_THEME
 * variable combine into one answer, dark or light. The first test feeds the rule plain values. The
 * others change the real settings, wait until a SystemAppearance reports the new answer, and
 * compare the list of signals it sent. The fixture starts them from a neutral state, which matters
 * because the settings are shared by the whole process.
 */
#include "theme/system_appearance.h"

#include "main_loop.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::runUntil;
using theme::AppearanceSources;
using theme::SystemAppearance;

constexpr char kSchema[] = "org.gnome.desktop.interface";
constexpr char kKey[] = "color-scheme";

TEST(AppearanceSources, TheDesktopKeyOutranksGtk) {
  struct Case {
    const char* name;
    AppearanceSources sources;
    bool dark;
  };
  // The sources are listed as key, GTK's dark setting, theme name, variable. A key of "default"
  // counts like a missing one and lets the others decide. The variable, when not empty, replaces
  // the theme name, and a name counts as dark only if it ends in "-dark", in either case.
  const Case cases[] = {
      {"nothing said", {std::nullopt, false, "Adwaita", ""}, false},
      {"key prefers dark", {"prefer-dark", false, "Adwaita", ""}, true},
      {"key prefers light over GTK", {"prefer-light", true, "Adwaita-dark", "Adwaita:dark"}, false},
      {"key without preference", {"default", false, "Adwaita", ""}, false},
      {"GTK prefers dark", {"default", true, "Adwaita", ""}, true},
      {"dark theme name", {"default", false, "Adwaita-dark", ""}, true},
      {"dark theme name in capitals", {std::nullopt, false, "Mint-Y-Dark", ""}, true},
      {"dark in the middle of a name", {std::nullopt, false, "Darkened-blue", ""}, false},
      {"dark variable", {std::nullopt, false, "Adwaita", "Adwaita:dark"}, true},
      {"dark theme in the variable", {std::nullopt, false, "Adwaita", "Yaru-dark"}, true},
      {"variable overrides a dark name", {std::nullopt, false, "Adwaita-dark", "Adwaita"}, false},
      {"light variant of a dark name", {"default", false, "Adwaita", "Yaru-dark:light"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theme::prefersDark(c.sources), c.dark) << c.name;
  }
}

// Works on the process's real settings: the in-memory GSettings backend of the test main and
// GTK's default settings, both put back afterwards.
class SystemAppearanceTest : public testing::Test {
 protected:
  void SetUp() override {
    // Creating Gio::Settings for a schema that is not installed aborts the whole process, so the
    // schema is looked up first and a missing one becomes an ordinary test failure.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
    ASSERT_NE(schema, nullptr) << "Package gsettings-desktop-schemas is not installed";
    // The lookup returned a reference of its own, and only its existence mattered.
    g_settings_schema_unref(schema);
    desktop_ = Gio::Settings::create(kSchema);
    desktop_->reset(kKey);
    gtk_ = Gtk::Settings::get_default();
    themeName_ = gtk_->property_gtk_theme_name().get_value();
    gtk_->property_gtk_application_prefer_dark_theme() = false;
    // Copied into a string before the variable is removed, because the pointer from getenv may not
    // stay valid after that.
    if (const char* variable = std::getenv("GTK_THEME")) themeVariable_ = variable;
    // A theme set in the environment of the test run would otherwise override the theme names used
    // here.
    unsetenv("GTK_THEME");
  }

  void TearDown() override {
    // Teardown also runs when the schema check has failed, and both pointers are still empty then.
    if (desktop_) desktop_->reset(kKey);
    if (gtk_) {
      gtk_->property_gtk_application_prefer_dark_theme() = false;
      gtk_->property_gtk_theme_name() = themeName_;
    }
    if (themeVariable_) setenv("GTK_THEME", themeVariable_->c_str(), 1);
    testing_support::drainPending();
  }

  Glib::RefPtr<Gio::Settings> desktop_;
  Glib::RefPtr<Gtk::Settings> gtk_;
  Glib::ustring themeName_;
  // Empty when the variable was not set at the start, which is different from being set to an
  // empty text.
  std::optional<std::string> themeVariable_;
};

TEST_F(SystemAppearanceTest, FollowsTheDesktopKey) {
  SystemAppearance appearance;
  std::vector<bool> heard;
  appearance.signalChanged().connect([&](bool dark) { heard.push_back(dark); });
  ASSERT_FALSE(appearance.prefersDark());

  // Light already: no word of it.
  desktop_->set_string(kKey, "prefer-light");
  desktop_->set_string(kKey, "prefer-dark");
  ASSERT_TRUE(runUntil([&] { return appearance.prefersDark(); }));
  // The list holds one entry although the key changed twice: "prefer-light" left the answer as it
  // was, so it sent no signal.
  EXPECT_EQ(heard, std::vector<bool>{true});

  desktop_->set_string(kKey, "default");
  ASSERT_TRUE(runUntil([&] { return !appearance.prefersDark(); }));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(SystemAppearanceTest, FollowsGtkWhileTheKeyStatesNoPreference) {
  SystemAppearance appearance;
  std::vector<bool> heard;
  appearance.signalChanged().connect([&](bool dark) { heard.push_back(dark); });

  gtk_->property_gtk_application_prefer_dark_theme() = true;
  ASSERT_TRUE(runUntil([&] { return appearance.prefersDark(); }));

  // GTK still asks for dark at this point, so the answer turns light only because the key outranks
  // it.
  desktop_->set_string(kKey, "prefer-light");
  ASSERT_TRUE(runUntil([&] { return !appearance.prefersDark(); }));

  // The order matters. If the key were reset while GTK's dark setting was still on, the answer
  // could turn dark before the theme name is touched. This way the name alone brings the last
  // change.
  gtk_->property_gtk_application_prefer_dark_theme() = false;
  desktop_->reset(kKey);
  gtk_->property_gtk_theme_name() = "Adwaita-dark";
  ASSERT_TRUE(runUntil([&] { return appearance.prefersDark(); }));
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}

TEST_F(SystemAppearanceTest, ReadsTheThemeVariableAtStart) {
  setenv("GTK_THEME", "Adwaita:dark", 1);
  // A new object is made after each change of the variable, since the value is read when the
  // object is built.
  EXPECT_TRUE(SystemAppearance().prefersDark());
  setenv("GTK_THEME", "Adwaita", 1);
  EXPECT_FALSE(SystemAppearance().prefersDark());
  // Teardown writes the variable back only if it was set before the test, so the test removes its
  // own value.
  unsetenv("GTK_THEME");
}

// A handler left connected to the settings would run on freed memory here, which the
// sanitizer build reports; the witness shows the changes were delivered.
TEST_F(SystemAppearanceTest, SettingsOutliveAGoneWatcher) {
  {
    SystemAppearance gone;
  }
  SystemAppearance witness;
  bool heard = false;
  witness.signalChanged().connect([&](bool) { heard = true; });
  // One change goes through the desktop's settings and one through GTK's, the two objects that the
  // destroyed watcher had listened to.
  desktop_->set_string(kKey, "prefer-dark");
  gtk_->property_gtk_theme_name() = "Adwaita-dark";
  EXPECT_TRUE(runUntil([&] { return heard; }));
}

}  // namespace
