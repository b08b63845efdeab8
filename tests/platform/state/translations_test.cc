/*
 * Checks two things: how a locale name is split into language, script and country, and how a text
 * key finds its translation. One set of tables serves the whole lookup test, and the locale is
 * switched on it between cases. The last test counts the change signal.
 */
#include "state/translations.h"

#include <gtest/gtest.h>

namespace {

using state::Locale;
using state::Translations;

TEST(Locale, ParsesThePlatformsSpellings) {
  struct Case {
    const char* text;
    Locale expected;
  };
  // An encoding after the dot and a modifier after the at sign are dropped, and the country comes
  // out in capitals, so "en-us" gives "US". "C" and "POSIX" name no language and equal an empty
  // Locale.
  const Case cases[] = {
      {"vi_VN", {"vi", "", "VN"}},
      {"vi_VN.UTF-8", {"vi", "", "VN"}},
      {"en-us", {"en", "", "US"}},
      {"sr_RS@latin", {"sr", "", "RS"}},
      {"zh-Hant-TW", {"zh", "Hant", "TW"}},
      {"fr", {"fr", "", ""}},
      {"C", {}},
      {"POSIX", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Locale::parse(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(Locale::parse("vi_VN.UTF-8").name(), "vi_VN");
  EXPECT_EQ(Locale::parse("fr").name(), "fr");
}

TEST(Translations, LookupRule) {
  Translations translations;
  translations.setTables({
      {"en_US", {{"title", "Colouring"}, {"onlyEnglish", "English only"}}},
      {"vi_VN", {{"title", "Tô màu"}}},
  });
  translations.setFallback(Locale::parse("en_US"));

  // The fallback is already set here, so this shows that it answers nothing until a locale is
  // installed.
  EXPECT_EQ(translations.lookup("title"), "title") << "(1) no locale yet: the key";

  struct Case {
    const char* locale;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"vi_VN", "title", "Tô màu"},              // (2) the locale's own table
      {"vi", "title", "Tô màu"},                 // (3) same language, no country
      {"vi_US", "title", "Tô màu"},              // (3) same language, other country
      {"en_GB", "title", "Colouring"},           // (3)
      {"vi_VN", "onlyEnglish", "English only"},  // (4) fallback table
      {"fr_FR", "title", "Colouring"},           // (4)
      {"fr_FR", "unknownKey", "unknownKey"},     // (5) the key itself
  };
  for (const Case& c : cases) {
    translations.setLocale(Locale::parse(c.locale));
    EXPECT_EQ(translations.lookup(c.key), c.expected) << c.locale << " " << c.key;
  }
}

TEST(Translations, InstallingALocaleTellsReadersEvenWhenItIsUnchanged) {
  Translations translations;
  int heard = 0;
  translations.signalChanged().connect([&] { ++heard; });
  translations.setLocale(Locale::parse("vi_VN"));
  translations.setLocale(Locale::parse("vi_VN"));
  // Both calls count, although the second installs an equal locale.
  EXPECT_EQ(heard, 2);
}

}  // namespace
