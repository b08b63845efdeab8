/*
 * Scales a picture by one factor for both sides, then finds where its top-left corner goes in the
 * area.
 */
#include "images/picture_placement.h"

#include <algorithm>
#include <cmath>

namespace images {

Placement placePicture(Layout layout, double pictureWidth, double pictureHeight, double areaWidth,
                       double areaHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  const double sx = areaWidth / pictureWidth;
  const double sy = areaHeight / pictureHeight;
  double scale = 1.0;
  switch (layout) {
    case Layout::Contain:
      scale = std::min(sx, sy);
      break;
    case Layout::Cover:
      scale = std::max(sx, sy);
      break;
    case Layout::Natural:
      // The 1.0 bars enlarging: in a 100x100 area a 50x50 picture keeps its size, a 200x100 one is
      // halved.
      scale = std::min({1.0, sx, sy});
      break;
  }
  Placement placement{
      .x = 0, .y = 0, .width = pictureWidth * scale, .height = pictureHeight * scale};
  if (layout != Layout::Natural) {
    // Negative where Cover overflows: 200 wide in 100 gives -50.
    placement.x = std::round((areaWidth - placement.width) / 2);
    placement.y = std::round((areaHeight - placement.height) / 2);
  }
  return placement;
}

}  // namespace images
