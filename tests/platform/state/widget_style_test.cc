/*
 * Checks that colours written into style sheets keep a decimal point when the C library's number
 * format uses a comma. The first test proves that the comma locale is really in force, since the
 * rest would show nothing without it.
 */
#include "state/widget_style.h"
#include "locale_data.h"
#include "theme/colour.h"

#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using testing_support::NumericLocale;

// Goes through printf formatting because that follows LC_NUMERIC: "0.5" or "0,5".
std::string half() {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  return text;
}

TEST(LocaleData, TestsRunUnderARealVietnameseLocale) {
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "vi_VN.UTF-8")
      << "the tests run under the locale data in " TEST_LOCALES;
  EXPECT_EQ(half(), "0,5");
}

// Style sheets written under a decimal-comma locale must still parse.
TEST(WidgetStyle, ColoursAreWrittenForCssWhateverTheLocale) {
  const Gdk::RGBA translucent("rgba(2,132,199,0.5)");
  for (const char* locale : {"vi_VN.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}) {
    SCOPED_TRACE(locale);
    NumericLocale numeric(locale);
    ASSERT_TRUE(numeric.active()) << "no locale data for " << locale << " in " TEST_LOCALES;
    // Alpha ends up in 8 bits: 0.5 * 255 rounds to 128, and 128 / 255 prints as 0.502.
    EXPECT_EQ(state::cssColor(translucent), "rgba(2,132,199,0.502)");
    EXPECT_EQ(theme::toCss(theme::Colour{0, 0, 0, 128}), "rgba(0,0,0,0.502)");
    auto provider = Gtk::CssProvider::create();
    EXPECT_NO_THROW(provider->load_from_data("* { color: " + state::cssColor(translucent) + "; }"));
  }
}

}  // namespace
