// A drawing and its history in the compact form drafts keep them in.
//
// The form: the four bytes "CRDW", one byte of format version, the length of the payload as a
// LEB128 number, and the payload compressed with raw DEFLATE. The payload, in LEB128 numbers
// (signed ones zigzagged): the line art's width and height in pixels, the fill regions (each
// kept once however many fills share it), the number of done and of undone steps, then the
// steps, the done ones oldest first and the undone ones next to redo first. A step is its kind
// and, unless it clears, its item. Points and widths are sixteenths of a line-art pixel, each
// point after a stroke's first as its move from the one before; colours are four bytes.
#pragma once

#include "widgets/canvas_model.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace crayonia {

// Stored bytes that are no drawing this program can read.
class DrawingFormatError : public std::runtime_error {
 public:
  DrawingFormatError(const std::string& what, bool newer)
      : std::runtime_error(what), newer_(newer) {}
  // The bytes are of a later format version, written by a newer program.
  bool newer() const { return newer_; }

 private:
  bool newer_;
};

// A drawing as a draft keeps it: its steps, in the pixels of the line art it lies beneath.
struct StoredDrawing {
  int width = 0;  // of the line art
  int height = 0;
  widgets::CanvasHistory history;
};

class DrawingCodec {
 public:
  using Bytes = std::vector<std::uint8_t>;
  static constexpr std::uint8_t kVersion = 1;
  // Points and widths are kept to this fraction of a line-art pixel.
  static constexpr double kUnitsPerPixel = 16;

  // Touches nothing but its argument, so it may run on any thread.
  static Bytes encode(const StoredDrawing& drawing);
  // Throws DrawingFormatError for bytes that are damaged or of a later version. As free of
  // threads as encode.
  static StoredDrawing decode(const Bytes& bytes);
};

}  // namespace crayonia
