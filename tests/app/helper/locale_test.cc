/*
 * Checks which server address belongs to a locale and which locale the app starts with. The
 * address depends on an exact match of language, script and country, with a plain address for the
 * rest. The current locale comes from the stored language if it is a known code and otherwise from
 * the platform, so each case prepares the preference file, starts an app with its own LANG and
 * waits for the store to open before asking.
 */
#include "app/common/app_config.h"
#include "app/data/enums/locale_enum.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "main_loop.h"
#include "prefs/preference_store.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using crayonia::AppConfig;
using crayonia::LocaleEnum;
using state::Locale;

TEST(LocaleEnum, BaseAddressPerLocale) {
  const std::string root = AppConfig::serverRoot();
  // The expected addresses are appended directly to the root, so it has to end in a slash.
  ASSERT_EQ(root.back(), '/');
  struct Case {
    Locale locale;
    std::string expected;
  };
  const Case cases[] = {
      {{"vi", "", "VN"}, root + "vi/api/v1/"},
      {{"en", "", "US"}, root + "api/v1/"},  // empty segment: no "//"
      {{"fr", "", "FR"}, root + "api/v1/"},
      {{"vi", "", ""}, root + "api/v1/"},  // language without the country matches nothing
      {{"en", "", "GB"}, root + "api/v1/"},
      {{"vi", "Latn", "VN"}, root + "api/v1/"},  // the script must match too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleEnum::getBaseUrlLocalization(c.locale), c.expected) << c.locale.name();
  }
  EXPECT_EQ(crayonia::plainBaseUrl(), root + "api/v1/");
}

TEST(DeviceHelper, CurrentLocaleIsTheStoredLanguageElseThePlatformsLocale) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    const char* lang;
    Locale expected;
  };
  // Codes are compared exactly: "VI" is not "vi", so the platform's en_US decides. A stored "fr"
  // does not count either, although French is accepted when it comes from the platform.
  const Case cases[] = {
      {"vi", "en_US.UTF-8", {"vi", "", "VN"}},    {"en", "vi_VN.UTF-8", {"en", "", "US"}},
      {nullptr, "vi_VN.UTF-8", {"vi", "", "VN"}}, {nullptr, "fr_FR.UTF-8", {"fr", "", "FR"}},
      {"", "fr_FR.UTF-8", {"fr", "", "FR"}},      {"VI", "en_US.UTF-8", {"en", "", "US"}},
      {"fr", "en_US.UTF-8", {"en", "", "US"}},
  };
  for (const Case& c : cases) {
    // Removes what the case before stored; otherwise the rows with nullptr would find a language.
    // It has to happen before the harness starts the app.
    std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID));
    if (c.stored) testing_support::storeLanguageOnDisk(c.stored);
    testing_support::AppHarness app({.lang = c.lang});
    bool open = false;
    // Until the store is open a read gives an empty string, and the platform's locale would be
    // taken even where a language is stored.
    crayonia::SharedPreference::whenOpen([&] { open = true; });
    ASSERT_TRUE(testing_support::runUntil([&] { return open; }));
    EXPECT_EQ(crayonia::DeviceHelper::getCurrentLocale(), c.expected)
        << (c.stored ? c.stored : "(none)") << " " << c.lang;
  }
}

}  // namespace
