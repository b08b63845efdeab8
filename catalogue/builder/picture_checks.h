// Whether a colouring page is worth keeping, judged by its lines.
#pragma once

#include "line_art.h"

#include <string>

namespace crayonia::catalogue {

struct InkMeasures {
  double inkPixels = 0;  // total ink, in pixels of solid black
  double inkShare = 0;   // ink over the area inside the margins
  double aspect = 1;     // long side over short side
};

InkMeasures measureInk(const InkPlane& lines, int margin);

// Why a page with these measures makes a poor colouring page, or nothing when it makes a
// good one.
std::string poorPageReason(const InkMeasures& measures);

}  // namespace crayonia::catalogue
