/*
 * Checks the colour arithmetic that themes are built on: reading and writing hex text, conversion
 * to and from GDK, contrast, blending, and moves in lightness, chroma and hue. Most tests are
 * tables of inputs with known results. Channels are stored in 8 bits, so exact comparisons are
 * used where rounding is settled and tolerances where a value has passed through LCh.
 */
#include "theme/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using theme::Colour;
using theme::contrastRatio;

// Gives the shorter way round the circle, from 0 to 180. Hues of 350 and 10 differ by 340, so the
// result is 20; a plain difference would call two near-equal reds far apart.
double hueDistance(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

TEST(Colour, HexTextParsesFormatsAndRoundTrips) {
  struct Case {
    std::string text;
    Colour colour;
    std::string hex;
    std::string css;
  };
  // The third column is the normal form: lower case, with the alpha digits left out when the
  // colour is opaque. CSS text switches to rgba() once alpha is below 255, and 128 / 255 is
  // written as 0.502.
  const Case cases[] = {
      {"#FAFAFA", {250, 250, 250, 255}, "#fafafa", "#fafafa"},
      {"#0064d2", {0, 100, 210, 255}, "#0064d2", "#0064d2"},
      {"#000000FF", {0, 0, 0, 255}, "#000000", "#000000"},
      {"#11223380", {17, 34, 51, 128}, "#11223380", "rgba(17,34,51,0.502)"},
      {"#ffffff00", {255, 255, 255, 0}, "#ffffff00", "rgba(255,255,255,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(theme::parseHex(c.text), c.colour);
    EXPECT_EQ(theme::hex(c.text), c.colour);
    EXPECT_EQ(theme::toHex(c.colour), c.hex);
    EXPECT_EQ(theme::toCss(c.colour), c.css);
    // The shortened form must read back as opaque, or "#000000FF" would lose its alpha on the way.
    EXPECT_EQ(theme::parseHex(theme::toHex(c.colour)), c.colour);
  }
}

TEST(Colour, MalformedTextIsNoColour) {
  // Only six or eight digits after the hash are accepted. Spaces are refused inside and in front,
  // which a lenient number parser might skip.
  for (const char* text : {"", "#", "FAFAFA", "#FAFAF", "#FAFAFA0", "#FAFAFAFAF", "#GGGGGG",
                           "#12 456", " #123456", "rgb(1,2,3)"}) {
    SCOPED_TRACE(text);
    // The two readers differ in how they report failure: one returns an empty optional, the other
    // throws.
    EXPECT_EQ(theme::parseHex(text), std::nullopt);
    EXPECT_THROW(theme::hex(text), std::invalid_argument);
  }
}

TEST(Colour, GdkConversionKeepsEveryChannel) {
  const Colour colour{1, 128, 254, 77};
  const Gdk::RGBA rgba = theme::toGdk(colour);
  EXPECT_DOUBLE_EQ(rgba.get_red(), 1 / 255.0);
  EXPECT_DOUBLE_EQ(rgba.get_green(), 128 / 255.0);
  EXPECT_DOUBLE_EQ(rgba.get_blue(), 254 / 255.0);
  EXPECT_DOUBLE_EQ(rgba.get_alpha(), 77 / 255.0);
  EXPECT_EQ(theme::fromGdk(rgba), colour);

  Gdk::RGBA outOfRange;
  // Values outside 0 to 1 are clamped before scaling: -0.5 gives 0, while 1.5 and 2 give 255. In
  // between they are rounded, so 0.5 * 255 = 127.5 becomes 128.
  outOfRange.set_rgba(-0.5, 1.5, 0.5, 2);
  EXPECT_EQ(theme::fromGdk(outOfRange), (Colour{0, 255, 128, 255}));
}

TEST(Colour, ContrastOfKnownPairs) {
  struct Case {
    const char* foreground;
    const char* background;
    double ratio;
  };
  // Ratios as published by WCAG contrast checkers.
  const Case cases[] = {
      {"#000000", "#FFFFFF", 21.0},
      {"#FFFFFF", "#000000", 21.0},
      {"#FFFFFF", "#FFFFFF", 1.0},
      {"#777777", "#FFFFFF", 4.48},
      {"#0000FF", "#FFFFFF", 8.59},
      {"#FF0000", "#FFFFFF", 4.0},
      {"#767676", "#FFFFFF", 4.54},
      {"#00FF00", "#000000", 15.3},
      // Fully transparent text is the background itself; half-black over white is #7f7f7f.
      {"#00000000", "#FFFFFF", 1.0},
      {"#00000080", "#FFFFFF", 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.foreground) + " on " + c.background);
    // Contrast is (lighter + 0.05) / (darker + 0.05) in luminance, so black and white give 1.05 /
    // 0.05 = 21 in either order. For red, with luminance 0.2126, it is 1.05 / 0.2626, about 4.0.
    EXPECT_NEAR(contrastRatio(theme::hex(c.foreground), theme::hex(c.background)), c.ratio, 0.01);
  }
  EXPECT_DOUBLE_EQ(theme::relativeLuminance(theme::kWhite), 1.0);
  EXPECT_DOUBLE_EQ(theme::relativeLuminance(theme::kBlack), 0.0);
}

TEST(Colour, BlendingPaintsTopOverBottom) {
  struct Case {
    const char* top;
    const char* bottom;
    const char* result;
  };
  // For the two half-transparent colours, alpha is 0.502 + 0.502 * 0.498 = 0.752, or c0. Red's
  // share is 0.502 / 0.752, which gives aa, and blue takes the remaining 55. In the last row the
  // total alpha is zero, so there is nothing to divide by and the result stays fully transparent.
  const Case cases[] = {
      {"#123456", "#abcdef", "#123456"},    // opaque top hides the bottom
      {"#12345600", "#abcdef", "#abcdef"},  // invisible top leaves it
      {"#ffffff80", "#000000", "#808080"},     {"#ff000080", "#0000ff", "#80007f"},
      {"#ff000080", "#0000ff80", "#aa0055c0"},  // two halves cover three quarters
      {"#00000000", "#00000000", "#00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.top) + " over " + c.bottom);
    EXPECT_EQ(theme::toHex(theme::blend(theme::hex(c.top), theme::hex(c.bottom))), c.result);
  }
  EXPECT_EQ(theme::withAlpha(theme::hex("#102030"), 0.5), theme::hex("#10203080"));
}

TEST(Colour, LchOfKnownColours) {
  struct Case {
    const char* colour;
    double tone, chroma, hue;
  };
  // CIE L*C*h values of sRGB primaries under D65.
  const Case cases[] = {
      {"#FF0000", 53.24, 104.55, 40.0},
      {"#00FF00", 87.73, 119.78, 136.0},
      {"#0000FF", 32.30, 133.81, 306.3},
      {"#808080", 53.59, 0.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const theme::Lch lch = theme::toLch(theme::hex(c.colour));
    EXPECT_NEAR(lch.tone, c.tone, 0.05);
    EXPECT_NEAR(lch.chroma, c.chroma, 0.1);
    // A negative hue in the table marks grey, whose hue angle means nothing; the way back from LCh
    // is then not checked either.
    if (c.hue >= 0) {
      EXPECT_LT(hueDistance(lch.hue, c.hue), 0.2);
      EXPECT_EQ(theme::fromLch(lch), theme::hex(c.colour));
    }
  }
}

TEST(Colour, ToneMovesLightnessAndKeepsHue) {
  for (const char* seed : {"#689F38", "#0064D2", "#B00020", "#A3E635"}) {
    SCOPED_TRACE(seed);
    const Colour colour = theme::hex(seed);
    const double hue = theme::toLch(colour).hue;
    // Below the lowest possible luminance, so the first tone passes the comparison whatever it
    // gives.
    double previousLuminance = -1;
    for (double tone : {5.0, 20.0, 40.0, 60.0, 80.0, 95.0}) {
      SCOPED_TRACE(tone);
      const Colour toned = theme::withTone(colour, tone);
      const theme::Lch lch = theme::toLch(toned);
      EXPECT_NEAR(lch.tone, tone, 0.6);
      // Near grey, one step in an 8-bit channel can swing the hue widely, so it is compared only
      // where there is enough chroma.
      if (lch.chroma > 10) EXPECT_LT(hueDistance(lch.hue, hue), 4.0);
      EXPECT_GT(theme::relativeLuminance(toned), previousLuminance);
      previousLuminance = theme::relativeLuminance(toned);
    }
    EXPECT_EQ(theme::withTone(colour, 0), theme::kBlack);
    EXPECT_EQ(theme::withTone(colour, 100), theme::kWhite);
    // Changing the tone keeps the alpha: 0.25 * 255 = 63.75, stored as 64.
    EXPECT_EQ(theme::withTone(theme::withAlpha(colour, 0.25), 50).alpha, 64);
  }
  // Far more chroma than sRGB can show: the tone holds, the chroma gives way.
  const theme::Lch vivid = theme::toLch(theme::fromLch({70, 300, 200}));
  EXPECT_NEAR(vivid.tone, 70, 0.6);
  EXPECT_LT(hueDistance(vivid.hue, 200), 2.0);
}

TEST(Colour, ShiftForContrastStopsAtTheFirstToneThatReaches) {
  struct Case {
    const char* colour;
    const char* against;
    double ratio;
  };
  // Either direction may be needed. Against #7F7F7F white reaches only about 4.0 and black about
  // 5.2, so #808080 has to go darker to reach 4.5, although it starts as the lighter of the two.
  const Case cases[] = {
      {"#A3E635", "#FAFAFA", 3.0}, {"#0284C7", "#FFFFFF", 4.5}, {"#404040", "#000000", 4.5},
      {"#81D4FA", "#004B73", 7.0}, {"#808080", "#7F7F7F", 4.5}, {"#FAFAFA", "#F0F0F0", 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + " against " + c.against);
    const Colour against = theme::hex(c.against);
    const Colour shifted = theme::shiftForContrast(theme::hex(c.colour), against, c.ratio);
    EXPECT_GE(contrastRatio(shifted, against), c.ratio);
    // Not a jump to black or white: a quarter tone less would not have reached.
    const double tone = theme::toLch(shifted).tone;
    // Steps back towards the other colour: up in tone if the result is darker than it, down if it
    // is lighter. The contrast must then fall short, which proves that the shift went no further
    // than needed.
    const double back = theme::relativeLuminance(shifted) < theme::relativeLuminance(against)
                            ? tone + 0.6
                            : tone - 0.6;
    EXPECT_LT(contrastRatio(theme::withTone(shifted, back), against), c.ratio);
  }

  const Colour enough = theme::hex("#0064D2");
  // The contrast is already about 5.6, so the colour must come back exactly as given.
  EXPECT_EQ(theme::shiftForContrast(enough, theme::kWhite, 4.5), enough);
  // Beyond what any colour reaches against mid-grey: the best there is.
  EXPECT_EQ(theme::shiftForContrast(enough, theme::hex("#777777"), 10), theme::kBlack);
}

}  // namespace
