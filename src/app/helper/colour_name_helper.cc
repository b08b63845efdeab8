/*
 * Sorts a colour into a few everyday names by its lightness, chroma and hue, then speaks the
 * translated name. key ignores the alpha byte; spoken adds it as a percentage.
 */
#include "colour_name_helper.h"

#include "state/translated.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace crayonia {

std::string ColourNameHelper::key(std::uint32_t argb) {
  const double r = ((argb >> 16) & 0xFF) / 255.0;
  const double g = ((argb >> 8) & 0xFF) / 255.0;
  const double b = (argb & 0xFF) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  const double lightness = (high + low) / 2;
  const double chroma = high - low;
  // With channels this close together a hue means little, so lightness alone decides. Past this
  // test chroma is at least 0.12 and can be divided by.
  if (chroma < 0.12) {
    if (lightness < 0.15) return "black";
    if (lightness > 0.9) return "white";
    return "grey";
  }
  if (lightness < 0.08) return "black";
  if (lightness > 0.95) return "white";
  double hue = 0;
  if (high == r) {
    // Adding 6 keeps the hue from going negative when blue exceeds green: -0.5 becomes 5.5, or 330
    // degrees, which is pink.
    hue = 60 * std::fmod((g - b) / chroma + 6, 6.0);
  } else if (high == g) {
    hue = 60 * ((b - r) / chroma + 2);
  } else {
    hue = 60 * ((r - g) / chroma + 4);
  }
  // Dark oranges and reds are what people call brown.
  if (hue >= 10 && hue < 45 && high < 0.6) return "brown";
  // Red lies on both sides of zero. The tests below rely on their order, as each gives only its
  // upper bound.
  if (hue < 12 || hue >= 345) return "red";
  if (hue < 40) return "orange";
  if (hue < 70) return "yellow";
  if (hue < 160) return "green";
  if (hue < 190) return "teal";
  if (hue < 255) return "blue";
  if (hue < 300) return "purple";
  return "pink";
}

std::string ColourNameHelper::spoken(std::uint32_t argb) {
  std::string name = state::tr(key(argb));
  const unsigned alpha = argb >> 24;
  if (alpha == 0xFF) return name;
  char digits[4];
  // An alpha of 128 gives 50; the largest result is 100, so four characters are enough.
  const int percent = int(std::lround(alpha * 100.0 / 255.0));
  const auto end = std::to_chars(digits, digits + sizeof digits, percent).ptr;
  return name + ", " + state::tr("opacityPercent", {{"percent", std::string(digits, end)}});
}

}  // namespace crayonia
