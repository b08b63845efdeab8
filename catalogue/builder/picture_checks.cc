#include "picture_checks.h"

#include <algorithm>

namespace crayonia::catalogue {
namespace {

// Fewer than this is a shape or two: nothing to colour in.
constexpr double kLeastInk = 4000;
// More than this share of the page in ink is a photograph, a texture or hatching: no regions
// large enough to colour.
constexpr double kMostInkShare = 0.2;
constexpr double kMostAspect = 3.5;

}  // namespace

InkMeasures measureInk(const InkPlane& lines, int margin) {
  InkMeasures measures;
  for (float ink : lines.ink) measures.inkPixels += ink;
  const double innerWidth = std::max(1, lines.width - 2 * margin);
  const double innerHeight = std::max(1, lines.height - 2 * margin);
  measures.inkShare = measures.inkPixels / (innerWidth * innerHeight);
  measures.aspect = std::max(innerWidth, innerHeight) / std::min(innerWidth, innerHeight);
  return measures;
}

std::string poorPageReason(const InkMeasures& measures) {
  if (measures.inkPixels <= 0) return "no lines";
  if (measures.aspect > kMostAspect) return "too long and thin";
  if (measures.inkPixels < kLeastInk) return "too little ink";
  if (measures.inkShare > kMostInkShare) return "too much ink";
  return {};
}

}  // namespace crayonia::catalogue
