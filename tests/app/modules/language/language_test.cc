/*
 * Drives the language screen inside a running app and checks what a choice does: the locale
 * installed, the code on disk and the return to "/home". Tests start an AppHarness, wait until it
 * is ready, open "/language" and find rows by widget name, "language-" plus the code. The
 * preference file is removed before each test, so none starts with a language stored by an earlier
 * one.
 */
#include "app/helper/shared_preference_helper.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "main_loop.h"
#include "prefs/preference_store.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/radiobutton.h>

#include <filesystem>

namespace {

using testing_support::AppHarness;
using testing_support::languageOnDisk;
using testing_support::runUntil;

// A row with no "check-mark" widget and a row whose mark is hidden both count as unchecked.
bool checked(AppHarness& app, const std::string& code) {
  auto& row = app.onScreen("language-" + code);
  auto* check = testing_support::findByName(row, "check-mark");
  return check && check->get_visible();
}

void choose(AppHarness& app, const std::string& code) {
  auto& row = app.onScreen<Gtk::ListBoxRow>("language-" + code);
  // The click lands at (10, 10), so the row needs a height above 10 first. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  ASSERT_TRUE(runUntil([&] { return row.get_allocated_height() > 10; }));
  testing_support::click(row, 10, 10);
}

class LanguageTest : public ::testing::Test {
 protected:
  // Runs before the test body creates its AppHarness, so the app starts without the file. When
  // there is none, remove just returns false.
  void SetUp() override { std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID)); }

  // Opens "/language" by name once the app is ready, as nothing in the app leads there.
  void openLanguageScreen(AppHarness& app) {
    ASSERT_TRUE(app.root().navigator().toNamed("/language"));
    ASSERT_EQ(app.root().navigator().currentPath(), "/language");
  }
};

TEST_F(LanguageTest, ShowsBothLanguagesWithoutACheckMarkWhenNothingIsStored) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  openLanguageScreen(app);
  EXPECT_FALSE(checked(app, "vi"));
  EXPECT_FALSE(checked(app, "en"));
  std::vector<std::string> texts;
  for (auto* label : testing_support::findAll<Gtk::Label>(app.onScreen("language-view"))) {
    texts.push_back(label->get_text());
  }
  // The comparison covers order and count, so an extra label in the view fails too.
  EXPECT_EQ(texts, (std::vector<std::string>{"Language", "Tiếng Việt", "English"}));
}

TEST_F(LanguageTest, ChoosingInstallsStoresThenClosesAndIsCheckedNextTime) {
  AppHarness app({.lang = "en_US.UTF-8"});
  ASSERT_TRUE(app.waitUntilReady());
  openLanguageScreen(app);

  // What is on disk at the moment the screen closes.
  std::string storedWhenClosed = "(not closed)";
  // Reads the disk inside the path change itself. A store that came after the closing would be
  // missed here, while a read after runUntil could not tell the two orders apart.
  app.root().navigator().signalChanged().connect([&] {
    if (app.root().navigator().currentPath() == "/home") storedWhenClosed = languageOnDisk();
  });
  choose(app, "vi");
  EXPECT_EQ(app.root().translations().locale()->name(), "vi_VN") << "installed at once";
  ASSERT_TRUE(runUntil([&] { return app.root().navigator().currentPath() == "/home"; }));
  EXPECT_EQ(storedWhenClosed, "vi");
  EXPECT_EQ(app.widget<Gtk::RadioButton>("tab-0").get_label(), "Mới nhất");

  openLanguageScreen(app);
  EXPECT_TRUE(checked(app, "vi"));
  EXPECT_FALSE(checked(app, "en"));
}

TEST_F(LanguageTest, ChoosingTheLanguageInForceStillInstallsStoresAndCloses) {
  AppHarness app({.lang = "en_US.UTF-8"});
  ASSERT_TRUE(app.waitUntilReady());
  openLanguageScreen(app);
  int installations = 0;
  // Connected once the app is ready, so installations during startup are not counted.
  app.root().translations().signalChanged().connect([&] { ++installations; });
  choose(app, "en");
  ASSERT_TRUE(runUntil([&] { return app.root().navigator().currentPath() == "/home"; }));
  EXPECT_EQ(installations, 1);
  EXPECT_EQ(languageOnDisk(), "en");
}

TEST_F(LanguageTest, WithTheStoreNotOpenTheLanguageChangesButIsNotStored) {
  AppHarness app({.lang = "en_US.UTF-8"});
  ASSERT_TRUE(app.waitUntilReady());
  crayonia::SharedPreference::reset();  // as if the store had not opened yet
  openLanguageScreen(app);
  choose(app, "vi");
  ASSERT_TRUE(runUntil([&] { return app.root().navigator().currentPath() == "/home"; }));
  EXPECT_EQ(app.root().translations().locale()->name(), "vi_VN");
  EXPECT_EQ(languageOnDisk(), "");
}

}  // namespace
