/*
 * Derives full colour schemes from a few seed colours and checks what must hold for them: readable
 * contrast, seeds kept as given, and surfaces that are light or dark with a slight tint. The first
 * two tests run over a shared list of themes, while the surface tests derive their own schemes.
 * Roles are passed around as pointers to members, so one loop can check many fields of a scheme.
 */
#include "theme/colour_scheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using theme::ColourScheme;
using theme::contrastRatio;
using theme::hex;
using theme::SeedColours;

// Leaves the app bar unset, which makes the scheme use the primary colour for it.
const SeedColours kLightSeeds{
    .primary = hex("#FAFAFA"),
    .primaryContainer = hex("#689F38"),
    .secondary = hex("#A3E635"),
    .secondaryContainer = hex("#DCEDC8"),
    .tertiary = hex("#0284C7"),
    .tertiaryContainer = hex("#D3EFEF"),
    .appBar = std::nullopt,
    .error = hex("#B00020"),
};

// Sets an app bar of its own, different from the primary, so a scheme that always copied the
// primary would be caught.
const SeedColours kDarkSeeds{
    .primary = hex("#0064D2"),
    .primaryContainer = hex("#0D47A1"),
    .secondary = hex("#81D4FA"),
    .secondaryContainer = hex("#004B73"),
    .tertiary = hex("#E1F5FE"),
    .tertiaryContainer = hex("#1A567D"),
    .appBar = hex("#004B73"),
    .error = hex("#CF6679"),
};

// Mid-tones, where neither black nor white text has much room to spare, and an app bar the
// secondary accent would vanish into.
const SeedColours kMidToneSeeds{
    .primary = hex("#777777"),
    .primaryContainer = hex("#FF0000"),
    .secondary = hex("#3399CC"),
    .secondaryContainer = hex("#00AA00"),
    .tertiary = hex("#8844FF"),
    .tertiaryContainer = hex("#808080"),
    .appBar = hex("#3399CC"),
    .error = hex("#E05000"),
};

struct Theme {
  std::string name;
  SeedColours seeds;
  bool dark;
};

// The mid-tone seeds appear twice, once for each look, because the look is an input of its own and
// is not read from the seeds.
const std::vector<Theme> kThemes = {
    {"light", kLightSeeds, false},
    {"dark", kDarkSeeds, true},
    {"mid-tones light", kMidToneSeeds, false},
    {"mid-tones dark", kMidToneSeeds, true},
};

using Role = theme::Colour ColourScheme::*;

TEST(ColourScheme, EveryPairReachesItsContrast) {
  struct Pair {
    const char* name;
    Role foreground;
    Role background;
    double ratio;
  };
  // Text pairs need 4.5 and outlines or marks 3.0, the WCAG AA levels for text and for graphics.
  // The last row is hard for the mid-tones: their secondary and app bar are both #3399CC, a
  // contrast of 1.0, so a highlight that simply repeated the secondary would fail.
  const Pair pairs[] = {
      {"onPrimary", &ColourScheme::onPrimary, &ColourScheme::primary, 4.5},
      {"onPrimaryContainer", &ColourScheme::onPrimaryContainer, &ColourScheme::primaryContainer,
       4.5},
      {"onSecondary", &ColourScheme::onSecondary, &ColourScheme::secondary, 4.5},
      {"onSecondaryContainer", &ColourScheme::onSecondaryContainer,
       &ColourScheme::secondaryContainer, 4.5},
      {"onTertiary", &ColourScheme::onTertiary, &ColourScheme::tertiary, 4.5},
      {"onTertiaryContainer", &ColourScheme::onTertiaryContainer, &ColourScheme::tertiaryContainer,
       4.5},
      {"onError", &ColourScheme::onError, &ColourScheme::error, 4.5},
      {"onBackground", &ColourScheme::onBackground, &ColourScheme::background, 4.5},
      {"onSurface", &ColourScheme::onSurface, &ColourScheme::surface, 4.5},
      {"onSurfaceVariant", &ColourScheme::onSurfaceVariant, &ColourScheme::surfaceVariant, 4.5},
      {"onAppBar", &ColourScheme::onAppBar, &ColourScheme::appBar, 4.5},
      {"onHighlight", &ColourScheme::onHighlight, &ColourScheme::highlight, 4.5},
      {"outline on surface", &ColourScheme::outline, &ColourScheme::surface, 3.0},
      {"outline on background", &ColourScheme::outline, &ColourScheme::background, 3.0},
      {"highlight on app bar", &ColourScheme::highlight, &ColourScheme::appBar, 3.0},
  };
  for (const Theme& t : kThemes) {
    const ColourScheme scheme = theme::deriveScheme(t.seeds, t.dark);
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(t.name + ": " + pair.name);
      // The dot binds tighter than the pointer-to-member operator, so pair.foreground is read
      // first and then applied to the scheme.
      EXPECT_GE(contrastRatio(scheme.*pair.foreground, scheme.*pair.background), pair.ratio)
          << theme::toHex(scheme.*pair.foreground) << " on "
          << theme::toHex(scheme.*pair.background);
    }
  }
}

TEST(ColourScheme, SeedsComeThroughUnchanged) {
  struct Kept {
    const char* name;
    theme::Colour SeedColours::* seed;
    Role role;
  };
  // Pairs each seed with the scheme field that must equal it. The app bar is not in the table
  // because its seed is optional; it is compared on its own below.
  const Kept kept[] = {
      {"primary", &SeedColours::primary, &ColourScheme::primary},
      {"primaryContainer", &SeedColours::primaryContainer, &ColourScheme::primaryContainer},
      {"secondary", &SeedColours::secondary, &ColourScheme::secondary},
      {"secondaryContainer", &SeedColours::secondaryContainer, &ColourScheme::secondaryContainer},
      {"tertiary", &SeedColours::tertiary, &ColourScheme::tertiary},
      {"tertiaryContainer", &SeedColours::tertiaryContainer, &ColourScheme::tertiaryContainer},
      {"error", &SeedColours::error, &ColourScheme::error},
  };
  for (const Theme& t : kThemes) {
    const ColourScheme scheme = theme::deriveScheme(t.seeds, t.dark);
    EXPECT_EQ(scheme.dark, t.dark) << t.name;
    // The light theme has no app bar seed and expects its primary, #FAFAFA; the dark one expects
    // its own #004B73.
    EXPECT_EQ(scheme.appBar, t.seeds.appBar.value_or(t.seeds.primary)) << t.name;
    for (const Kept& k : kept) {
      SCOPED_TRACE(t.name + ": " + k.name);
      EXPECT_EQ(scheme.*k.role, t.seeds.*k.seed);
    }
    // Deriving twice from the same input must give an equal scheme, so the result may not depend
    // on earlier calls.
    EXPECT_EQ(theme::deriveScheme(t.seeds, t.dark), scheme) << t.name;
  }
}

TEST(ColourScheme, SurfacesFollowTheLookAndCarryTheSeedHue) {
  const Role surfaces[] = {&ColourScheme::background, &ColourScheme::surface,
                           &ColourScheme::surfaceVariant};
  struct Case {
    const char* name;
    ColourScheme scheme;
    // The light seeds' primary is grey, so their hue comes from the primary container.
    theme::Colour hueSource;
  };
  const Case cases[] = {
      {"light", theme::deriveScheme(kLightSeeds, false), kLightSeeds.primaryContainer},
      {"dark", theme::deriveScheme(kDarkSeeds, true), kDarkSeeds.primary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Role role : surfaces) {
      const double luminance = theme::relativeLuminance(c.scheme.*role);
      // The limits lie far apart on the 0 to 1 luminance scale, so a mid-tone surface fails in
      // both looks.
      if (c.scheme.dark) {
        EXPECT_LT(luminance, 0.06) << theme::toHex(c.scheme.*role);
      } else {
        EXPECT_GT(luminance, 0.75) << theme::toHex(c.scheme.*role);
      }
    }
    // Near-white or near-black, yet not grey: tinted towards the seed.
    const theme::Lch surface = theme::toLch(c.scheme.surface);
    // Above 1 the tint is there, below 8 it is still faint.
    EXPECT_GT(surface.chroma, 1.0);
    EXPECT_LT(surface.chroma, 8.0);
    const theme::Lch variant = theme::toLch(c.scheme.surfaceVariant);
    // Hue is an angle, so the gap is measured the shorter way round. Hues of 355 and 5 differ by
    // 350, which the next line turns into 10. With so little chroma, rounding to 8-bit channels
    // alone can turn the hue by some degrees.
    const double hueGap = std::fmod(std::abs(variant.hue - theme::toLch(c.hueSource).hue), 360);
    EXPECT_LT(std::min(hueGap, 360 - hueGap), 15.0);
  }
}

TEST(ColourScheme, GreySeedsGiveGreySurfaces) {
  const theme::Colour grey = hex("#777777");
  // The values follow the field order of the seeds: the missing one is the app bar and the last is
  // the error colour. That red is the only seed with a hue, and it must not tint the surfaces.
  const SeedColours seeds{grey, grey, grey, grey, grey, grey, std::nullopt, hex("#B00020")};
  for (bool dark : {false, true}) {
    const ColourScheme scheme = theme::deriveScheme(seeds, dark);
    EXPECT_LT(theme::toLch(scheme.surfaceVariant).chroma, 1.0) << dark;
    EXPECT_LT(theme::toLch(scheme.background).chroma, 1.0) << dark;
  }
}

}  // namespace
