/*
 * Holds the light and the dark theme to the same rules: the listed pairs of text and ground reach
 * a contrast ratio of at least 4.5, and the finished style sheets parse in GTK. Both tests loop
 * over the two themes, so a pair added to the table is checked in each.
 */
#include "config/theme/app_theme.h"
#include "theme/colour.h"

#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>

namespace {

using crayonia::AppTheme;
using theme::contrastRatio;

TEST(AppTheme, EveryTextTheStyleSheetSetsIsReadableOnItsGround) {
  for (const auto* data : {&AppTheme::lightTheme1(), &AppTheme::darkTheme1()}) {
    const theme::ColourScheme& s = data->scheme;
    const std::string name = s.dark ? "dark" : "light";
    struct Pair {
      const char* what;
      theme::Colour text;
      theme::Colour ground;
    };
    const Pair pairs[] = {
        {"screen", s.onBackground, s.background},
        {"title bar", s.onAppBar, s.appBar},
        {"tab strip", s.onSurfaceVariant, s.surfaceVariant},
        {"selected tab", s.onPrimaryContainer, s.primaryContainer},
        {"settings group", s.onSurfaceVariant, s.surfaceVariant},
        {"language list", s.onSurface, s.surface},
    };
    for (const Pair& pair : pairs) {
      EXPECT_GE(contrastRatio(pair.text, pair.ground), 4.5) << name << " " << pair.what;
    }
    EXPECT_EQ(s.primary, s.dark ? theme::hex("#0064D2") : theme::hex("#FAFAFA"));
    // The light title bar shares the primary colour, while the dark one has its own.
    EXPECT_EQ(s.appBar, s.dark ? theme::hex("#004B73") : s.primary) << name;
  }
}

TEST(AppTheme, StyleSheetsLoadWithEveryColourFilledIn) {
  for (const auto* data : {&AppTheme::lightTheme1(), &AppTheme::darkTheme1()}) {
    // Colour names are marked with '@' until they are filled in, so a single one left fails.
    EXPECT_EQ(data->css.find('@'), std::string::npos) << "a colour name was left unfilled";
    auto provider = Gtk::CssProvider::create();
    EXPECT_NO_THROW(provider->load_from_data(data->css));
  }
  EXPECT_NE(AppTheme::lightTheme1().css, AppTheme::darkTheme1().css);
}

}  // namespace
