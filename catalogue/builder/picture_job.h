// One clip art file made into a catalogue picture: its preview and its colouring page.
#pragma once

#include "clip_art_names.h"

#include <string>

namespace crayonia::catalogue {

// Lines are found in the picture drawn this large; the colouring page is drawn larger, so it is
// shown scaled down (sharp) on large and HiDPI screens and when zoomed.
inline constexpr int kTraceLongSide = 1024;
inline constexpr int kLinesLongSide = 2400;
inline constexpr int kPreviewLongSide = 512;

struct PictureOutcome {
  bool kept = false;
  std::string reason;  // why it was dropped
  ClipArtMetadata metadata;
};

// Reads the SVG file `source`; when it makes a good colouring page, writes the coloured
// preview on white to `previewPath` and the black lines on a transparent ground to `linesPath`.
// Safe to call from several threads at once. Throws std::runtime_error when it cannot write.
PictureOutcome makePicture(const std::string& source, const std::string& previewPath,
                           const std::string& linesPath);

}  // namespace crayonia::catalogue
