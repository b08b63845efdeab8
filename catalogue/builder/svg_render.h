// Draws clip art framed by what it actually shows, whatever page it was drawn on.
#pragma once

#include "cairo_ptr.h"

#include <stdexcept>
#include <string>

namespace crayonia::catalogue {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The document is fine but nothing of it shows on white paper.
class EmptyArtError : public RenderError {
 public:
  using RenderError::RenderError;
};

struct RenderedArt {
  SurfacePtr surface;  // ARGB32 on a transparent ground
  int width = 0;
  int height = 0;
};

// Renders the SVG document in `data` so that the part of it that shows (not white, not
// transparent) fills `longSide` pixels on its long side, less `margin` on every side. Throws
// RenderError when it cannot be read or drawn, EmptyArtError when it shows nothing. librsvg handles
// are not shared between threads, so each call makes its own.
RenderedArt renderFramed(const std::string& data, int longSide, int margin);

}  // namespace crayonia::catalogue
