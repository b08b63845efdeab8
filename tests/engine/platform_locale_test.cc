/*
 * Checks how a locale is worked out from environment variables by giving
 * `ui_engine::platformLocale` a lookup over a table, so the real environment plays no part.
 */
#include "platform_locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(PlatformLocale, ReadFromTheEnvironmentAsDesktopProgramsDo) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    Environment environment;
    const char* expected;
  };
  // With LC_ALL=de_DE@euro, LC_MESSAGES=vi_VN and LANG=en_US the answer is de_DE: LC_ALL wins and
  // the part from "@" on is dropped.
  const Case cases[] = {
      {{{"LANG", "vi_VN.UTF-8"}}, "vi_VN"},
      {{{"LANG", "fr_FR.UTF-8"}}, "fr_FR"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "vi_VN"}}, "vi_VN"},
      {{{"LC_ALL", "de_DE@euro"}, {"LC_MESSAGES", "vi_VN"}, {"LANG", "en_US"}}, "de_DE"},
      {{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "vi:en"}}, "vi"},
      {{{"LANG", "C"}, {"LANGUAGE", "vi"}}, "en_US"},  // LANGUAGE is ignored in C
      {{{"LANG", "C.UTF-8"}}, "en_US"},
      {{}, "en_US"},
  };
  for (const Case& c : cases) {
    const std::string locale = ui_engine::platformLocale([&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      // An unset variable is a null pointer here, as with getenv, not an empty string.
      return it == c.environment.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(locale, c.expected) << testing::PrintToString(c.environment);
  }
}

}  // namespace
