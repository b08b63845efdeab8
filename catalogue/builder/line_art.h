// Colouring-page lines from a drawn picture. Clip art is mostly filled shapes without strokes,
// so the lines are found in the pixels: where regions of different colour meet, and where the
// picture had thin dark outlines of its own. Wide dark areas give only their edges, so no
// interior is ever filled in.
#pragma once

#include <cstdint>
#include <vector>

namespace crayonia::catalogue {

// A picture laid on white, each channel from 0 to 1, row by row.
struct ColourPlanes {
  int width = 0;
  int height = 0;
  std::vector<float> red;
  std::vector<float> green;
  std::vector<float> blue;
};

// How much ink each pixel of the colouring page gets, from 0 (none) to 1 (solid black).
struct InkPlane {
  int width = 0;
  int height = 0;
  std::vector<float> ink;
};

// From a cairo ARGB32 (premultiplied) image; `stride` in bytes.
ColourPlanes planesOnWhite(const unsigned char* data, int width, int height, int stride);

// Lines about three pixels wide with soft edges, for pictures about 1024 pixels across.
InkPlane traceLines(const ColourPlanes& picture);

// The lines drawn larger, `width` x `height`, their edges as sharp as at the size traced.
InkPlane enlarge(const InkPlane& lines, int width, int height);

}  // namespace crayonia::catalogue
