/*
 * Drives the settings screen in a running app: its texts, the privacy link and the about box, and
 * also the language of GTK's own texts. Clicks go through tap(), which finds a row by widget name.
 * Their effects are read from outside the screen: the addresses StubOpener receives, the log
 * records a ScopedSink catches, GTK's toplevel windows and the navigator's current route. Effects
 * that arrive through the main loop are awaited with runUntil before they are checked.
 */
#include "app/common/app_config.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "temp_home.h"
#include "widgets.h"
#include "widgets/settings_group.h"

#include <glibmm/datetime.h>
#include <gtest/gtest.h>
#include <gtkmm/aboutdialog.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

namespace {

using testing_support::AppHarness;
using testing_support::runUntil;

// A native half of the URL opener that answers every address with `result`, and keeps them.
struct StubOpener {
  // Read at each call, not at registration, so a test can switch from failure to success while the
  // app runs.
  bool result = false;
  std::vector<std::string> addresses;

  // The returned function and the handler it installs both hold this pointer, so the stub must
  // outlive the app. Declaring it before the AppHarness does that, as locals are destroyed in
  // reverse order.
  std::function<void(UiEnginePluginRegistry*)> registration() {
    return [this](UiEnginePluginRegistry* registry) {
      UiEnginePluginRegistrar* registrar =
          ui_engine_plugin_registry_get_registrar(registry, "UrlLauncherPlugin");
      // The handler captures nothing because it is passed as a plain function pointer; the stub
      // travels as user data instead. The last null means that no destroy function is given for
      // it.
      ui_engine_messenger_set_handler(
          ui_engine_plugin_registrar_get_messenger(registrar), "crayonia/url_launcher",
          [](UiEngineMessage* message, gpointer data) {
            auto* self = static_cast<StubOpener*>(data);
            const gchar* address = nullptr;
            // "(&s)" expects a tuple of one string and lends a pointer into the variant, so the
            // text is copied into addresses before the reply.
            g_variant_get(ui_engine_message_get_arguments(message), "(&s)", &address);
            self->addresses.emplace_back(address);
            ui_engine_message_reply(message, g_variant_new_boolean(self->result));
          },
          this, nullptr);
      g_object_unref(registrar);
    };
  }
};

widgets::SettingsItem& item(AppHarness& app, const std::string& name) {
  return app.widget<widgets::SettingsItem>(name);
}

void tap(AppHarness& app, const std::string& name) {
  auto& row = item(app, name);
  // A click at y = 10 needs a row higher than that, so layout is awaited first.
  ASSERT_TRUE(runUntil([&] { return row.get_allocated_height() > 10; }));
  testing_support::click(row, 20, 10);
}

// The box is a window of its own, so it is looked up among GTK's toplevels and not below the app's
// root. Hidden boxes are skipped: one that is closed but not yet destroyed gives null, like no box
// at all.
Gtk::AboutDialog* aboutBox() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* box = dynamic_cast<Gtk::AboutDialog*>(window); box && box->get_visible()) return box;
  }
  return nullptr;
}

TEST(SettingView, ShowsItsTextsInTheCurrentLanguage) {
  AppHarness app({.lang = "vi_VN.UTF-8"});
  ASSERT_TRUE(app.waitUntilReady());
  app.root().navigator().toNamed("/setting");
  auto titles = testing_support::findAll<Gtk::Label>(app.widget("setting-view"));
  ASSERT_FALSE(titles.empty());
  bool titled = false;
  // One label with the title is enough; the others may hold any text.
  for (auto* label : titles) titled |= label->get_text() == "Cài đặt";
  EXPECT_TRUE(titled);
  EXPECT_EQ(item(app, "privacy-item").title().get_text(), "Quyền riêng tư");
  EXPECT_EQ(item(app, "privacy-item").subtitle().get_text(), "Chính sách quyền riêng tư");
  EXPECT_EQ(item(app, "about-item").title().get_text(), "Về chúng tôi");
  EXPECT_EQ(item(app, "about-item").subtitle().get_text(), "Về chúng tôi");

  // The screen is not opened again: the rows already shown must change their texts by the time
  // setLocale returns.
  app.root().translations().setLocale(state::Locale::parse("en_US"));
  EXPECT_EQ(item(app, "privacy-item").title().get_text(), "Privacy");
  EXPECT_EQ(item(app, "about-item").subtitle().get_text(), "About us");
}

TEST(SettingView, PrivacyPageOpensInTheBrowserOrFailsToTheUncaughtErrorHandler) {
  StubOpener opener;
  AppHarness app({.registerPlugins = opener.registration()});
  ASSERT_TRUE(app.waitUntilReady());
  app.root().navigator().toNamed("/setting");
  const std::string address = crayonia::AppConfig::privacyPolicyUrl();
  EXPECT_EQ(address, crayonia::AppConfig::serverRoot() + "privacy-policy");

  std::vector<std::string> logged;
  // Installed after startup, so earlier records do not disturb the exact counts below. It is
  // declared after the vector it fills and therefore goes away first.
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
  tap(app, "privacy-item");
  tap(app, "privacy-item");  // two independent attempts
  ASSERT_TRUE(runUntil([&] { return logged.size() == 2; }))
      << logged.size() << " logged, " << opener.addresses.size() << " asked";
  EXPECT_EQ(logged[0], "Error: UncaughtErrorHandler: Could not launch " + address);
  EXPECT_EQ(logged[1], logged[0]);
  EXPECT_EQ(opener.addresses, (std::vector<std::string>{address, address}));
  EXPECT_EQ(app.root().navigator().currentPath(), "/setting") << "the screen does not change";

  opener.result = true;
  tap(app, "privacy-item");
  ASSERT_TRUE(runUntil([&] { return opener.addresses.size() == 3; }));
  // The stub records the address before it replies, so three addresses do not yet mean that the
  // app has handled the answer. Running the pending work gives a late error the chance to be
  // logged before the count is checked.
  testing_support::drainPending();
  EXPECT_EQ(logged.size(), 2u) << "a page that opens logs nothing";
}

TEST(SettingView, AboutBoxShowsTheAppOverADimmedScreen) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  app.root().navigator().toNamed("/setting");
  tap(app, "about-item");
  ASSERT_TRUE(runUntil([] { return aboutBox() != nullptr; }));
  Gtk::AboutDialog& box = *aboutBox();

  EXPECT_EQ(box.get_program_name(), "Crayonia");
  EXPECT_EQ(box.get_version(), CRAYONIA_VERSION);
  const int year = Glib::DateTime::create_now_local().get_year();
  EXPECT_EQ(box.get_copyright(), "© " + std::to_string(year) + " " + CRAYONIA_SERVICE_NAME);
  ASSERT_TRUE(box.get_logo());
  EXPECT_EQ(box.get_logo()->get_width(), 50);
  EXPECT_EQ(box.get_logo()->get_height(), 50);

  auto* texts = dynamic_cast<Gtk::Box*>(testing_support::findByName(box, "about-texts"));
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->get_spacing(), 20);
  std::vector<std::string> shown;
  for (auto* label : testing_support::findAll<Gtk::Label>(*texts))
    shown.push_back(label->get_text());
  ASSERT_EQ(shown.size(), 3u);
  // rfind with position 0 finds a match only at the start, so this fixes how the text begins and
  // leaves the rest free.
  EXPECT_EQ(shown[0].rfind("This is Coloring App.", 0), 0u);
  EXPECT_EQ(shown[1].rfind("Develop by ", 0), 0u);
  EXPECT_EQ(shown[2], std::string("Contact: ") + CRAYONIA_CONTACT_EMAIL);

  // The texts follow the legal line 20 pixels below it, and keep clear of the box's buttons.
  ASSERT_TRUE(runUntil([&] { return texts->get_allocated_height() > 50; }));
  // Gives a widget's top edge in the box's coordinates, so that widgets in different containers
  // can be compared.
  auto top = [&box](Gtk::Widget& widget) {
    int x = 0;
    int y = 0;
    widget.translate_coordinates(box, 0, 0, x, y);
    return y;
  };
  Gtk::Label* legal = nullptr;
  Gtk::Button* close = nullptr;
  for (auto* label : testing_support::findAll<Gtk::Label>(box)) {
    if (label->get_text() == box.get_copyright()) legal = label;
  }
  for (auto* button : testing_support::findAll<Gtk::Button>(box)) {
    // The label is accepted with or without its mnemonic underscore. Both forms are English, so
    // the button is found only while GTK's texts are in that language.
    if (button->get_label() == "_Close" || button->get_label() == "Close") close = button;
  }
  ASSERT_NE(legal, nullptr);
  ASSERT_NE(close, nullptr);
  auto labels = testing_support::findAll<Gtk::Label>(*texts);
  // The gap runs from the bottom of one label to the top of the next: a legal line at 200 that is
  // 17 high ends at 217, so the first text must start at 237.
  EXPECT_EQ(top(*labels[0]) - (top(*legal) + legal->get_allocated_height()), 20);
  EXPECT_GE(top(*close) - (top(*labels[2]) + labels[2]->get_allocated_height()), 8)
      << "the contact line keeps clear of the buttons";

  EXPECT_TRUE(app.root().navigator().topIsDialog()) << "the box is a route for going back";
  auto* dim = testing_support::findByName(app.root(), "dialog-barrier");
  ASSERT_NE(dim, nullptr);
  ASSERT_TRUE(runUntil([&] { return dim->get_allocated_width() > 100; }))
      << dim->get_allocated_width() << "x" << dim->get_allocated_height() << " mapped "
      << dim->get_mapped();
  testing_support::click(*dim, 5, 5);  // a tap outside the box closes it
  // There is no wait here: route and window must both be gone when the click returns.
  EXPECT_FALSE(app.root().navigator().topIsDialog());
  EXPECT_EQ(aboutBox(), nullptr);
  EXPECT_EQ(app.root().navigator().currentPath(), "/setting");

  // Closing the box itself closes its route.
  tap(app, "about-item");
  ASSERT_TRUE(runUntil([] { return aboutBox() != nullptr; }));
  // The other direction from the tap on the dim layer: here the window closes first and the
  // navigator must drop its route.
  aboutBox()->response(Gtk::RESPONSE_CLOSE);
  EXPECT_FALSE(app.root().navigator().topIsDialog());
}

// The second click of a double click on "About" lands on the dim layer of the box it opened:
// the box stays. A later tap there closes it.
TEST(SettingView, ADoubleClickOnAboutLeavesTheBoxOpen) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  app.root().navigator().toNamed("/setting");
  auto settings = Gtk::Settings::get_default();
  // The time is in milliseconds. Five seconds let the click on the dim layer count as the second
  // of a double click even when the box is slow to appear.
  settings->property_gtk_double_click_time() = 5000;
  tap(app, "about-item");
  ASSERT_TRUE(runUntil([] { return aboutBox() != nullptr; }));
  auto* dim = testing_support::findByName(app.root(), "dialog-barrier");
  ASSERT_NE(dim, nullptr);
  ASSERT_TRUE(runUntil([&] { return dim->get_allocated_width() > 100; }));
  testing_support::click(*dim, 5, 5);
  EXPECT_TRUE(app.root().navigator().topIsDialog());
  EXPECT_NE(aboutBox(), nullptr);

  // With no time allowed between clicks, the next one counts as a new tap although it follows at
  // once.
  settings->property_gtk_double_click_time() = 0;
  testing_support::click(*dim, 5, 5);
  EXPECT_FALSE(app.root().navigator().topIsDialog());
}

// GTK's own texts (the box's buttons) are in the app's language, not the desktop's.
TEST(SettingView, TheToolkitSpeaksTheAppsLanguage) {
  AppHarness app({.lang = "en_US.UTF-8"});  // on the tests' Vietnamese desktop
  ASSERT_TRUE(app.waitUntilReady());
  // g_dgettext returns the message itself when it has no translation, so English shows as "_Close"
  // unchanged.
  EXPECT_STREQ(g_dgettext("gtk30", "_Close"), "_Close");
  app.root().translations().setLocale(state::Locale::parse("vi_VN"));
  EXPECT_STREQ(g_dgettext("gtk30", "_Close"), "Đón_g");
  // Comes after Vietnamese on purpose: if the switch had no effect, "Đón_g" would still be
  // returned.
  app.root().translations().setLocale(state::Locale::parse("fr_FR"));
  EXPECT_STREQ(g_dgettext("gtk30", "_Close"), "_Close") << "the fallback language, English";
}

TEST(SettingView, WithoutAVersionTheAboutBoxDoesNotAppear) {
  // The data directory is empty, yet the app must become ready; the lack of app_info.json shows
  // only when the box is asked for.
  AppHarness app({.dataDirectory = testing_support::makeTemporaryDirectory("empty-data")});
  ASSERT_TRUE(app.waitUntilReady());
  app.root().navigator().toNamed("/setting");
  std::vector<devlog::Record> logged;
  devlog::ScopedSink sink([&](const devlog::Record& record) { logged.push_back(record); });
  tap(app, "about-item");
  // The record marks the end of the attempt. Without this wait, the checks for no box and no
  // dialog could pass merely because nothing had happened yet.
  ASSERT_TRUE(runUntil([&] { return !logged.empty(); }));
  EXPECT_EQ(logged[0].className, "UncaughtErrorHandler");
  EXPECT_NE(logged[0].text.find("app_info.json"), std::string::npos) << logged[0].text;
  EXPECT_EQ(aboutBox(), nullptr);
  EXPECT_FALSE(app.root().navigator().topIsDialog());
}

}  // namespace
