// A draft's stored drawing as the paint screen opens it: the drawing and its history, then the
// canvas it is replayed on.
#include "app/helper/drawing_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  crayonia::StoredDrawing drawing;
  try {
    drawing = crayonia::DrawingCodec::decode(crayonia::DrawingCodec::Bytes(data, data + size));
  } catch (const crayonia::DrawingFormatError&) {
    return 0;
  }
  // What was read is written and read back as the same drawing.
  if (crayonia::DrawingCodec::decode(crayonia::DrawingCodec::encode(drawing)).history !=
      drawing.history) {
    __builtin_trap();
  }
  // Replayed on a canvas, it gives out the same steps it was made of.
  widgets::CanvasModel canvas;
  canvas.restore(drawing.history);
  if (canvas.history() != drawing.history) __builtin_trap();
  while (canvas.canUndo()) canvas.undo();
  while (canvas.canRedo()) canvas.redo();
  return 0;
}
