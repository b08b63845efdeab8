// Where a picture goes inside an area, in logical pixels.
#pragma once

namespace images {

enum class Layout {
  Contain,  // as large as fits, centred
  Cover,    // as small as fills the area, centred, the overflow cut off by the caller
  Natural,  // one picture pixel per logical pixel at the top-left, shrunk (aspect kept) to fit
};

struct Placement {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Placement&) const = default;
};

// Offsets are whole pixels, so a picture drawn at its own size stays sharp.
Placement placePicture(Layout layout, double pictureWidth, double pictureHeight, double areaWidth,
                       double areaHeight);

}  // namespace images
