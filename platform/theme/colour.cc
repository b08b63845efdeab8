/*
 * Converts 8-bit sRGB colours to and from text, GDK colours and CIE LCh, and builds blending and
 * contrast on those conversions. A colour reaches LCh by way of linear light, XYZ and Lab, and
 * fromLch() takes the same road back, giving up chroma until the result fits in sRGB.
 * shiftForContrast() joins the two halves: it steps the tone in LCh and measures each rounded
 * 8-bit result with contrastRatio(). The functions share no state.
 */
#include "theme/colour.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace theme {
namespace {

double unit(std::uint8_t channel) {
  return channel / 255.0;
}

// Rounds to the nearest step rather than down, so a channel that goes through unit() and back
// comes out unchanged; 0.5 becomes 127.5 and then 128.
std::uint8_t byte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The sRGB curve, straight near black and a power above it; toEncoded() is its inverse. Luminance
// and the XYZ matrices hold only for linear values.
double toLinear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double toEncoded(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// D65 white point of sRGB.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteZ = 1.08883;
constexpr double kDelta = 6.0 / 29.0;

// The branches meet where t is the cube of 6/29, about 0.008856: both give 6/29 there, the
// straight one as 2/29 + 4/29. That is why labInverseF() switches at 6/29.
double labF(double t) {
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

double labInverseF(double t) {
  return t > kDelta ? t * t * t : 3 * kDelta * kDelta * (t - 4.0 / 29.0);
}

using Linear = std::array<double, 3>;

// Channels may come out below 0 or above 1 and are left so, because that is how inGamut()
// recognises a colour sRGB cannot show.
Linear linearFromLch(const Lch& lch) {
  const double radians = lch.hue * std::numbers::pi / 180.0;
  const double fy = (lch.tone + 16) / 116;
  const double fx = fy + lch.chroma * std::cos(radians) / 500;
  const double fz = fy - lch.chroma * std::sin(radians) / 200;
  const double x = kWhiteX * labInverseF(fx);
  const double y = labInverseF(fy);
  const double z = kWhiteZ * labInverseF(fz);
  return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
          -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
          0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

bool inGamut(const Linear& rgb) {
  // Rounding can push a colour on the edge slightly past 0 or 1; fromLch() clamps what this lets
  // through.
  constexpr double kSlack = 1e-7;
  return std::ranges::all_of(rgb, [](double c) { return c >= -kSlack && c <= 1 + kSlack; });
}

}  // namespace

std::optional<Colour> parseHex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return std::nullopt;
  std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
  // Seven characters give three rounds and leave alpha at 255, nine give four: "#3366cc80" becomes
  // 51, 102, 204, 128.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int high = hexDigit(text[1 + i * 2]);
    const int low = hexDigit(text[2 + i * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Colour{channels[0], channels[1], channels[2], channels[3]};
}

Colour hex(std::string_view text) {
  if (std::optional<Colour> colour = parseHex(text)) return *colour;
  throw std::invalid_argument("Not a colour: " + std::string(text));
}

std::string toHex(const Colour& colour) {
  // Room for '#', eight digits and the closing zero.
  char text[10];
  if (colour.alpha == 255) {
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  } else {
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", colour.red, colour.green, colour.blue,
                  colour.alpha);
  }
  return text;
}

std::string toCss(const Colour& colour) {
  if (colour.alpha == 255) return toHex(colour);
  // CSS wants a decimal point whatever the user's locale; to_chars never writes a comma.
  char alpha[16];
  const auto written =
      std::to_chars(alpha, alpha + sizeof alpha, unit(colour.alpha), std::chars_format::fixed, 3);
  std::string trimmed(alpha, written.ptr);
  // Three decimals are written each time, so "0.502" stays, "0.200" becomes "0.2", and "0.000"
  // shrinks to "0." and then loses its point.
  trimmed.erase(trimmed.find_last_not_of('0') + 1);
  if (trimmed.back() == '.') trimmed.pop_back();
  return "rgba(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
         std::to_string(colour.blue) + "," + trimmed + ")";
}

Gdk::RGBA toGdk(const Colour& colour) {
  Gdk::RGBA rgba;
  rgba.set_rgba(unit(colour.red), unit(colour.green), unit(colour.blue), unit(colour.alpha));
  return rgba;
}

Colour fromGdk(const Gdk::RGBA& colour) {
  return {byte(colour.get_red()), byte(colour.get_green()), byte(colour.get_blue()),
          byte(colour.get_alpha())};
}

Colour withAlpha(Colour colour, double alpha) {
  colour.alpha = byte(alpha);
  return colour;
}

Colour blend(const Colour& top, const Colour& bottom) {
  const double topAlpha = unit(top.alpha);
  const double bottomShare = unit(bottom.alpha) * (1 - topAlpha);
  const double alpha = topAlpha + bottomShare;
  // Two fully transparent colours have nothing to weigh, and mix() would divide by zero.
  if (alpha <= 0) return Colour{0, 0, 0, 0};
  auto mix = [&](std::uint8_t over, std::uint8_t under) {
    return byte((unit(over) * topAlpha + unit(under) * bottomShare) / alpha);
  };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue),
          byte(alpha)};
}

double relativeLuminance(const Colour& colour) {
  return 0.2126 * toLinear(unit(colour.red)) + 0.7152 * toLinear(unit(colour.green)) +
         0.0722 * toLinear(unit(colour.blue));
}

// Over an opaque background the blend is opaque too, so its luminance, which ignores alpha, is
// that of the colour seen. Dividing the lighter by the darker makes the order irrelevant: white
// and black give 1.05 / 0.05 = 21.
double contrastRatio(const Colour& foreground, const Colour& background) {
  Colour opaqueBackground = background;
  opaqueBackground.alpha = 255;
  const double a = relativeLuminance(blend(foreground, opaqueBackground));
  const double b = relativeLuminance(opaqueBackground);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Lch toLch(const Colour& colour) {
  const double r = toLinear(unit(colour.red));
  const double g = toLinear(unit(colour.green));
  const double b = toLinear(unit(colour.blue));
  const double fx = labF((0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX);
  const double fy = labF(0.2126729 * r + 0.7151522 * g + 0.0721750 * b);
  const double fz = labF((0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ);
  const double labA = 500 * (fx - fy);
  const double labB = 200 * (fy - fz);
  double hue = std::atan2(labB, labA) * 180.0 / std::numbers::pi;
  // atan2 gives -180 to 180 degrees; a hue of -90 becomes 270.
  if (hue < 0) hue += 360;
  return {116 * fy - 16, std::hypot(labA, labB), hue};
}

Colour fromLch(const Lch& lch) {
  if (lch.tone <= 0) return kBlack;
  if (lch.tone >= 100) return kWhite;
  Linear rgb = linearFromLch(lch);
  if (!inGamut(rgb)) {
    // Grey is always inside, so the edge of the gamut lies between grey and the asked chroma.
    double inside = 0;
    double outside = std::max(lch.chroma, 0.0);
    // Each round halves the gap, so 32 rounds narrow a chroma of 100 to about 0.00000002.
    for (int i = 0; i < 32; ++i) {
      const double middle = (inside + outside) / 2;
      (inGamut(linearFromLch({lch.tone, middle, lch.hue})) ? inside : outside) = middle;
    }
    rgb = linearFromLch({lch.tone, inside, lch.hue});
  }
  return {byte(toEncoded(std::clamp(rgb[0], 0.0, 1.0))),
          byte(toEncoded(std::clamp(rgb[1], 0.0, 1.0))),
          byte(toEncoded(std::clamp(rgb[2], 0.0, 1.0))), 255};
}

Colour withTone(const Colour& colour, double tone) {
  const Lch lch = toLch(colour);
  Colour toned = fromLch({tone, lch.chroma, lch.hue});
  toned.alpha = colour.alpha;
  return toned;
}

Colour shiftForContrast(const Colour& colour, const Colour& against, double ratio) {
  if (contrastRatio(colour, against) >= ratio) return colour;
  const bool lighter = contrastRatio(kWhite, against) > contrastRatio(kBlack, against);
  // Small steps, so the colour stops close to the least shift that reaches the ratio.
  constexpr double kStep = 0.25;
  const Lch start = toLch(colour);
  // Each step starts from the original chroma, so chroma lost at one tone can return at the next.
  // The loop ends because the tone moves by 0.25 until it is held at 0 or 100, after 400 steps at
  // most.
  for (double tone = start.tone;;) {
    tone = lighter ? std::min(100.0, tone + kStep) : std::max(0.0, tone - kStep);
    Colour shifted = fromLch({tone, start.chroma, start.hue});
    shifted.alpha = colour.alpha;
    if (tone <= 0 || tone >= 100 || contrastRatio(shifted, against) >= ratio) return shifted;
  }
}

}  // namespace theme
