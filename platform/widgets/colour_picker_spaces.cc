/*
 * Converts colours between RGB, HSV and HSL, with Rgb as the form the others are made from and
 * turned back into. Both cylindrical models share hueOf on the way out and fromChroma on the way
 * back, and differ only in how they derive chroma and lift. valuesIn and fromValuesIn add the
 * display units on top, and shownValues rounds for display only.
 */
#include "colour_picker_spaces.h"

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

// Hue in degrees of the colour whose largest channel is `max` and smallest `min`.
double hueOf(const Rgb& rgb, double max, double min) {
  const double chroma = max - min;
  // A grey has equal channels; returning here also avoids dividing by zero.
  if (chroma <= 0) return 0;
  double sector = 0;
  // Exact comparison works because max is a copy of one of the channels.
  if (max == rgb.red) {
    sector = (rgb.green - rgb.blue) / chroma;
  } else if (max == rgb.green) {
    sector = (rgb.blue - rgb.red) / chroma + 2;
  } else {
    sector = (rgb.red - rgb.green) / chroma + 4;
  }
  // Red 1, green 0, blue 0.5 gives sector -0.5, so -30 degrees, which becomes 330 below.
  const double hue = sector * 60;
  return hue < 0 ? hue + 360 : hue;
}

// The colour of full chroma `chroma` at `hue`, lifted by `lift` on every channel.
Rgb fromChroma(double hue, double chroma, double lift) {
  // The double fmod brings a hue of any sign into one turn: 360 becomes 0 and -30 becomes 330.
  const double sector = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60;
  const double c = chroma;
  // The middle channel, which rises or falls across each sixth.
  const double x = c * (1 - std::abs(std::fmod(sector, 2.0) - 1));
  // The channels in each sixth of the hue circle, from red round to magenta.
  const Rgb sixths[] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
  // The cap keeps the index inside the table should the division round up to 6.
  const Rgb& base = sixths[std::min(static_cast<int>(sector), 5)];
  return Rgb{.red = base.red + lift, .green = base.green + lift, .blue = base.blue + lift};
}

}  // namespace

Hsv toHsv(const Rgb& rgb) {
  const double max = std::max({rgb.red, rgb.green, rgb.blue});
  const double min = std::min({rgb.red, rgb.green, rgb.blue});
  // Black has a max of 0, so its saturation is set to 0 instead of dividing by it.
  return Hsv{
      .hue = hueOf(rgb, max, min), .saturation = max > 0 ? (max - min) / max : 0, .value = max};
}

Rgb fromHsv(const Hsv& hsv) {
  const double chroma = hsv.value * hsv.saturation;
  // The lift is the smallest channel: value 0.8 at saturation 0.5 gives chroma 0.4 and lift 0.4,
  // so the largest channel comes back to 0.8.
  return fromChroma(hsv.hue, chroma, hsv.value - chroma);
}

Hsl toHsl(const Rgb& rgb) {
  const double max = std::max({rgb.red, rgb.green, rgb.blue});
  const double min = std::min({rgb.red, rgb.green, rgb.blue});
  const double lightness = (max + min) / 2;
  // The widest chroma possible at this lightness: 0.5 at lightness 0.25, and 0 at black and white,
  // where saturation is taken as 0.
  const double spread = 1 - std::abs(2 * lightness - 1);
  return Hsl{.hue = hueOf(rgb, max, min),
             .saturation = spread > 0 ? (max - min) / spread : 0,
             .lightness = lightness};
}

Rgb fromHsl(const Hsl& hsl) {
  const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
  // Lightness lies midway between the largest and smallest channel, so the smallest is half the
  // chroma below it.
  return fromChroma(hsl.hue, chroma, hsl.lightness - chroma / 2);
}

// Left unrounded, so changing one value and converting back does not round the other two.
std::array<double, 3> valuesIn(ColourModel model, const Rgb& rgb) {
  switch (model) {
    case ColourModel::Hsv: {
      const Hsv hsv = toHsv(rgb);
      return {hsv.hue, hsv.saturation * 100, hsv.value * 100};
    }
    case ColourModel::Hsl: {
      const Hsl hsl = toHsl(rgb);
      return {hsl.hue, hsl.saturation * 100, hsl.lightness * 100};
    }
    case ColourModel::Rgb:
      break;
  }
  return {rgb.red * 255, rgb.green * 255, rgb.blue * 255};
}

Rgb fromValuesIn(ColourModel model, const std::array<double, 3>& values) {
  const std::array<int, 3> limits = valueLimits(model);
  std::array<double, 3> v{};
  // Clamped in display units, before any division, so 999 typed as a percentage counts as 100.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::clamp<double>(values[i], 0, limits[i]);
  switch (model) {
    case ColourModel::Hsv:
      return fromHsv(Hsv{.hue = v[0], .saturation = v[1] / 100, .value = v[2] / 100});
    case ColourModel::Hsl:
      return fromHsl(Hsl{.hue = v[0], .saturation = v[1] / 100, .lightness = v[2] / 100});
    case ColourModel::Rgb:
      break;
  }
  return Rgb{.red = v[0] / 255, .green = v[1] / 255, .blue = v[2] / 255};
}

std::array<int, 3> shownValues(ColourModel model, const Rgb& rgb) {
  const std::array<double, 3> values = valuesIn(model, rgb);
  std::array<int, 3> shown{};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    shown[i] = static_cast<int>(std::lround(values[i]));
  }
  if (model != ColourModel::Rgb) shown[0] %= 360;
  return shown;
}

std::array<int, 3> valueLimits(ColourModel model) {
  // These limits bound what fromValuesIn accepts; a hue of 360 passes and fromChroma folds it to
  // 0.
  if (model == ColourModel::Rgb) return {255, 255, 255};
  return {360, 100, 100};
}

}  // namespace widgets
