// The line art the fill benchmarks work on: rings of several sizes in a grid, with a frame
// around all, as black lines on transparency: shapes of every size, and a page around them.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cmath>

namespace bench {

constexpr int kRingArtSize = 2048;

// The centre of ring `index` (0 to 63, row by row); each lies inside its own shape.
constexpr int ringCentre(int index) {
  return 128 + index * 256;
}

inline Cairo::RefPtr<Cairo::ImageSurface> ringLineArt(Cairo::Format format) {
  auto surface = Cairo::ImageSurface::create(format, kRingArtSize, kRingArtSize);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgba(0, 0, 0, 1);
  cr->set_line_width(8);
  cr->rectangle(16, 16, kRingArtSize - 32, kRingArtSize - 32);
  cr->stroke();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      cr->arc(ringCentre(x), ringCentre(y), 40 + (x + y) * 5, 0, 2 * M_PI);
      cr->stroke();
    }
  }
  surface->flush();
  return surface;
}

}  // namespace bench
