// The colours of the palette, and the short list of colours used last.
#pragma once

#include "theme/colour.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace crayonia {

struct PaletteColour {
  std::uint32_t argb;
  const char* nameKey;  // the translation key of its name
};

// What children reach for first: greys, the rainbow in light and dark, browns and skin tones.
inline constexpr std::array<PaletteColour, 24> kPalette{{
    {0xFF000000, "black"},
    {0xFF808080, "grey"},
    {0xFFC8C8C8, "colourLightGrey"},
    {0xFFFFFFFF, "white"},
    {0xFFA01818, "colourDarkRed"},
    {0xFFE53935, "red"},
    {0xFFF48FB1, "pink"},
    {0xFFFB8C00, "orange"},
    {0xFFFDD835, "yellow"},
    {0xFFFFF59D, "colourLightYellow"},
    {0xFF9CCC65, "colourLightGreen"},
    {0xFF43A047, "green"},
    {0xFF1B5E20, "colourDarkGreen"},
    {0xFF26C6DA, "colourTurquoise"},
    {0xFF64B5F6, "colourSkyBlue"},
    {0xFF1E88E5, "blue"},
    {0xFF1A237E, "colourDarkBlue"},
    {0xFF8E24AA, "purple"},
    {0xFFCE93D8, "colourLilac"},
    {0xFF6D4C41, "brown"},
    {0xFFA1887F, "colourLightBrown"},
    {0xFFFFDBB5, "colourSkinLight"},
    {0xFFE0AC69, "colourSkinMedium"},
    {0xFF8D5524, "colourSkinDark"},
}};

inline constexpr std::size_t kRecentCount = 6;

inline theme::Colour colourOf(std::uint32_t argb) {
  return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
          static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

// `recent` with `colour` first, once, and at most kRecentCount long.
std::vector<std::uint32_t> withRecent(std::vector<std::uint32_t> recent, std::uint32_t colour);

// The stored form: opaque colours as "#RRGGBB" joined by commas. Reading skips what is not a
// colour and keeps at most kRecentCount.
std::string recentText(const std::vector<std::uint32_t>& recent);
std::vector<std::uint32_t> recentFromText(const std::string& text);

}  // namespace crayonia
