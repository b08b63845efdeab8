#include "images/picture_size.h"

#include <algorithm>
#include <cmath>

namespace images {

std::string PictureSize::key() const {
  switch (fit) {
    case Fit::Natural:
      return "natural";
    case Fit::Contain:
      return "within " + std::to_string(width) + "x" + std::to_string(height);
    case Fit::Cover:
      return "covering " + std::to_string(width) + "x" + std::to_string(height);
  }
  return {};
}

Size decodedSize(const PictureSize& request, Size natural) {
  if (natural.width <= 0 || natural.height <= 0) return natural;
  const double freeSide = 1e300;
  const double sx = request.width > 0 ? double(request.width) / natural.width : freeSide;
  const double sy = request.height > 0 ? double(request.height) / natural.height : freeSide;
  double scale = 1.0;
  if (request.fit == PictureSize::Fit::Contain) scale = std::min(sx, sy);
  if (request.fit == PictureSize::Fit::Cover) {
    // A free side asks nothing of the picture, so only the bounded side decides.
    const double bounded = std::max(sx == freeSide ? 0.0 : sx, sy == freeSide ? 0.0 : sy);
    scale = bounded > 0 ? bounded : 1.0;
  }
  scale = std::min(scale, 1.0);
  if (scale >= 1.0) return natural;
  // Rounded up for covering, so the result still covers the box after rounding.
  auto side = [&](int length) {
    const double exact = length * scale;
    const double rounded =
        request.fit == PictureSize::Fit::Cover ? std::ceil(exact - 1e-9) : std::round(exact);
    return std::max(1, static_cast<int>(rounded));
  };
  return {.width = side(natural.width), .height = side(natural.height)};
}

}  // namespace images
