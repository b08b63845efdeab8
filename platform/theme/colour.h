// Colour values for theming: parsing and formatting, WCAG contrast, blending, and moving a
// colour along a perceptual lightness axis to derive tints and shades.
#pragma once

#include <gdkmm/rgba.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace theme {

// An sRGB colour with straight alpha, 8 bits a channel. Derived colours are held at the
// precision the screen draws, so a contrast measured here is the contrast the user sees.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0, 255};
inline constexpr Colour kWhite{255, 255, 255, 255};

// "#RRGGBB" or "#RRGGBBAA", either case; nothing for any other text.
std::optional<Colour> parseHex(std::string_view text);
// For text written into the program; throws std::invalid_argument when it is not a colour.
Colour hex(std::string_view text);

// "#rrggbb", or "#rrggbbaa" when not opaque.
std::string toHex(const Colour& colour);
// For GTK CSS: "#rrggbb" when opaque, else "rgba(r,g,b,a)" with alpha from 0 to 1.
std::string toCss(const Colour& colour);

Gdk::RGBA toGdk(const Colour& colour);
// Channels outside [0, 1] are clamped.
Colour fromGdk(const Gdk::RGBA& colour);

Colour withAlpha(Colour colour, double alpha);
// `top` painted over `bottom` (source-over).
Colour blend(const Colour& top, const Colour& bottom);

// WCAG relative luminance of the colour's RGB, alpha ignored: 0 for black, 1 for white.
double relativeLuminance(const Colour& colour);
// WCAG contrast ratio, from 1 to 21. A translucent foreground counts as painted over the
// background; the background's own alpha is ignored.
double contrastRatio(const Colour& foreground, const Colour& background);

// CIE L*C*h (D65): tone is L* from 0 (black) to 100 (white), hue in degrees. Steps of tone
// look like equal steps of lightness whatever the hue, which HSL lightness does not.
struct Lch {
  double tone = 0;
  double chroma = 0;
  double hue = 0;
};
Lch toLch(const Colour& colour);
// Opaque. Where sRGB cannot show the chroma at that tone and hue, chroma is reduced until it
// can, so tone and hue hold.
Colour fromLch(const Lch& lch);

// Same hue and, as far as sRGB allows, the same chroma, at another tone; alpha kept.
Colour withTone(const Colour& colour, double tone);

// Shifts the tone of `colour` away from `against`, towards black or white, whichever contrasts
// more with `against`, until the contrast reaches `ratio`. A colour that already reaches it
// comes back unchanged; a ratio beyond what black or white reaches ends at black or white.
Colour shiftForContrast(const Colour& colour, const Colour& against, double ratio);

}  // namespace theme
