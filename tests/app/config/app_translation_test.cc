/*
 * Compares the English and Vietnamese text tables entry by entry and pins a few texts exactly. The
 * table check walks both lists by index, so the position of a key counts as much as its presence,
 * while single texts are fetched by key. The expected credit and contact lines are put together
 * from configuration macros, so they follow whatever values the build sets.
 */
#include "config/translation/app_translation.h"
#include "crayonia_config.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using crayonia::AppTranslation;

// Searches from the front, as a table is a sequence of pairs and not a map. An unknown key gives
// "(missing)", which shows up readably in a failed comparison.
std::string text(const std::string& locale, const std::string& key) {
  for (const auto& [k, v] : AppTranslation::keys().at(locale)) {
    if (k == key) return v;
  }
  return "(missing)";
}

// The 39 texts of the app come first, then the names of our own controls and states.
TEST(AppTranslation, BothTablesHoldTheSameKeysInTheSameOrder) {
  const auto& english = AppTranslation::keys().at("en_US");
  const auto& vietnamese = AppTranslation::keys().at("vi_VN");
  ASSERT_EQ(AppTranslation::keys().size(), 2u);
  // Must hold before the loop, which indexes both tables with the one counter.
  ASSERT_EQ(english.size(), vietnamese.size());
  ASSERT_GT(english.size(), 39u);
  std::set<std::string> keys;
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(english[i].first, vietnamese[i].first) << "at " << i;
    // insert() reports false for a key already in the set, which is how a duplicate is caught.
    EXPECT_TRUE(keys.insert(english[i].first).second) << english[i].first << " twice";
    EXPECT_FALSE(english[i].second.empty()) << english[i].first;
    EXPECT_FALSE(vietnamese[i].second.empty()) << vietnamese[i].first;
  }
  EXPECT_EQ(english.front().first, "appTitle");
  EXPECT_EQ(english[38].first, "aboutContact");
}

TEST(AppTranslation, CreditAndContactLinesCarryTheConfiguredValues) {
  const std::string domain = CRAYONIA_WEB_DOMAIN;
  const std::string contact = CRAYONIA_CONTACT_EMAIL;
  EXPECT_EQ(text("en_US", "aboutDeveloper"), std::string("Develop by ") + CRAYONIA_DEVELOPER_1 +
                                                 " and " + CRAYONIA_DEVELOPER_2 + " at " + domain);
  EXPECT_EQ(text("vi_VN", "aboutDeveloper"), std::string("Phát triển bởi ") + CRAYONIA_DEVELOPER_1 +
                                                 " và " + CRAYONIA_DEVELOPER_2 + " tại " + domain);
  EXPECT_EQ(text("en_US", "aboutContact"), "Contact: " + contact);
  EXPECT_EQ(text("vi_VN", "aboutContact"), "Liên hệ: " + contact);
}

TEST(AppTranslation, VietnameseAboutAndItsDescriptionReadTheSame) {
  EXPECT_EQ(text("vi_VN", "about"), "Về chúng tôi");
  EXPECT_EQ(text("vi_VN", "aboutDescription"), "Về chúng tôi");
  EXPECT_EQ(text("en_US", "appTitle"), "Crayonia");
  EXPECT_EQ(text("vi_VN", "appTitle"), "Crayonia - Tranh tô màu");
}

}  // namespace
