#include "theme/colour_scheme.h"

#include <algorithm>
#include <initializer_list>

namespace theme {
namespace {

constexpr double kTextContrast = 4.5;
constexpr double kGraphicContrast = 3.0;

// Seeds with less chroma than this read as grey and lend no hue to the neutrals.
constexpr double kHueChroma = 8;
// On-colours carry a little of their base's hue, no more, so they still read as text.
constexpr double kOnChroma = 16;

struct Tones {
  double background, surface, surfaceVariant, outline;
  double onSurface, onSurfaceVariant;
  // Where the text on a coloured fill starts out: dark text on light fills, light on dark.
  double onDarkFill, onLightFill;
};

constexpr Tones kLightTones{98, 99, 92, 50, 10, 30, 100, 10};
// Pure white text glares on a dark screen; a soft tint of the fill reads as well.
constexpr Tones kDarkTones{6, 10, 25, 60, 90, 80, 90, 15};

// Neutrals tinted with the hue of the first seed that has one, so greys belong to the theme.
class Neutrals {
 public:
  explicit Neutrals(const SeedColours& seeds) {
    for (const Colour& seed :
         {seeds.primary, seeds.primaryContainer, seeds.secondary, seeds.tertiary}) {
      const Lch lch = toLch(seed);
      if (lch.chroma >= kHueChroma) {
        hue_ = lch.hue;
        tinted_ = true;
        break;
      }
    }
  }

  Colour at(double tone, double chroma) const {
    return fromLch({tone, tinted_ ? chroma : 0, hue_});
  }

 private:
  double hue_ = 0;
  bool tinted_ = false;
};

// Text for `base`: its own hue at a text tone, moved further if needed to reach the ratio.
Colour onColour(const Colour& base, const Tones& tones) {
  const bool lightText = contrastRatio(kWhite, base) > contrastRatio(kBlack, base);
  const Lch lch = toLch(base);
  const Colour start = fromLch(
      {lightText ? tones.onDarkFill : tones.onLightFill, std::min(lch.chroma, kOnChroma), lch.hue});
  return shiftForContrast(start, base, kTextContrast);
}

}  // namespace

ColourScheme deriveScheme(const SeedColours& seeds, bool dark) {
  const Tones& tones = dark ? kDarkTones : kLightTones;
  const Neutrals neutrals(seeds);
  ColourScheme scheme;
  scheme.dark = dark;

  scheme.primary = seeds.primary;
  scheme.onPrimary = onColour(seeds.primary, tones);
  scheme.primaryContainer = seeds.primaryContainer;
  scheme.onPrimaryContainer = onColour(seeds.primaryContainer, tones);
  scheme.secondary = seeds.secondary;
  scheme.onSecondary = onColour(seeds.secondary, tones);
  scheme.secondaryContainer = seeds.secondaryContainer;
  scheme.onSecondaryContainer = onColour(seeds.secondaryContainer, tones);
  scheme.tertiary = seeds.tertiary;
  scheme.onTertiary = onColour(seeds.tertiary, tones);
  scheme.tertiaryContainer = seeds.tertiaryContainer;
  scheme.onTertiaryContainer = onColour(seeds.tertiaryContainer, tones);
  scheme.error = seeds.error;
  scheme.onError = onColour(seeds.error, tones);

  scheme.background = neutrals.at(tones.background, 4);
  scheme.onBackground =
      shiftForContrast(neutrals.at(tones.onSurface, 4), scheme.background, kTextContrast);
  scheme.surface = neutrals.at(tones.surface, 3);
  scheme.onSurface =
      shiftForContrast(neutrals.at(tones.onSurface, 4), scheme.surface, kTextContrast);
  scheme.surfaceVariant = neutrals.at(tones.surfaceVariant, 10);
  scheme.onSurfaceVariant = shiftForContrast(neutrals.at(tones.onSurfaceVariant, 10),
                                             scheme.surfaceVariant, kTextContrast);
  // Surface and background sit on the same side of mid-grey, so moving further from one
  // keeps the contrast with the other.
  scheme.outline = shiftForContrast(
      shiftForContrast(neutrals.at(tones.outline, 8), scheme.surface, kGraphicContrast),
      scheme.background, kGraphicContrast);

  scheme.appBar = seeds.appBar.value_or(seeds.primary);
  scheme.onAppBar = onColour(scheme.appBar, tones);
  // The secondary accent marks the selection unless it melts into the bar.
  scheme.highlight = shiftForContrast(seeds.secondary, scheme.appBar, kGraphicContrast);
  scheme.onHighlight = onColour(scheme.highlight, tones);
  return scheme;
}

}  // namespace theme
