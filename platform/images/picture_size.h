// What size of a picture a caller asks for, and the size that request gives a picture.
#pragma once

#include <string>

namespace images {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Sizes are in device pixels. A picture is never made larger than it is; a box side of zero
// or less leaves that side free.
struct PictureSize {
  enum class Fit {
    Natural,  // as the picture is
    Contain,  // the largest size that fits inside the box
    Cover,    // the smallest size that covers the box
  };

  Fit fit = Fit::Natural;
  int width = 0;
  int height = 0;

  static PictureSize natural() { return {.fit = Fit::Natural, .width = 0, .height = 0}; }
  static PictureSize within(int width, int height) {
    return {.fit = Fit::Contain, .width = width, .height = height};
  }
  static PictureSize covering(int width, int height) {
    return {.fit = Fit::Cover, .width = width, .height = height};
  }

  bool operator==(const PictureSize&) const = default;
  // Distinct for distinct requests; part of the memory cache's key.
  std::string key() const;
};

// The size a picture of `natural` size is decoded at for `request`: aspect kept, at least one
// pixel each way, never larger than `natural`.
Size decodedSize(const PictureSize& request, Size natural);

}  // namespace images
