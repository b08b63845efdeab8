// Colour spaces the colour picker shows: RGB, HSV and HSL, and the whole numbers the picker
// shows for a colour in each. Every channel is from 0 to 1 except hue, in degrees.
#pragma once

#include <array>

namespace widgets {

struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Hsv {
  double hue = 0;  // from 0 up to 360; 0 for greys, which have none
  double saturation = 0;
  double value = 0;
};

struct Hsl {
  double hue = 0;  // as for Hsv
  double saturation = 0;
  double lightness = 0;
};

Hsv toHsv(const Rgb& rgb);
Rgb fromHsv(const Hsv& hsv);
Hsl toHsl(const Rgb& rgb);
Rgb fromHsl(const Hsl& hsl);

enum class ColourModel { Rgb, Hsv, Hsl };

// A colour's three values in `model` in the units the picker shows: 0-255 a channel for
// RGB; hue in degrees and the others in percent for HSV and HSL.
std::array<double, 3> valuesIn(ColourModel model, const Rgb& rgb);
// The colour that three such values name; values out of their range are clamped.
Rgb fromValuesIn(ColourModel model, const std::array<double, 3>& values);
// The values rounded to whole numbers as shown; a hue that rounds to 360 shows as 0.
std::array<int, 3> shownValues(ColourModel model, const Rgb& rgb);
// The largest each of the three values takes in `model` (a hue of 360 is 0 again).
std::array<int, 3> valueLimits(ColourModel model);

}  // namespace widgets
