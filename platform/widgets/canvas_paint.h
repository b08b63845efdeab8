// Painting a canvas's items and picture with cairo; used on the UI thread by the view and on
// worker threads by captures.
#pragma once

#include "widgets/canvas_model.h"

#include <cairomm/context.h>

#include <cstdint>
#include <vector>

namespace widgets {

double alphaOf(std::uint32_t argb);

// One stroke as a single path, so a translucent stroke does not darken where it crosses
// itself; a stroke of one point is a round dot. An erase stroke clears what lies beneath.
void paintStroke(const Cairo::RefPtr<Cairo::Context>& cr, const CanvasItem& item);
// Strokes `from` to `to` (exclusive) of `strokes`, in order.
void paintStrokes(const Cairo::RefPtr<Cairo::Context>& cr,
                  const std::vector<const CanvasItem*>& strokes, std::size_t from, std::size_t to);
// Every stroke of `items`, groups opened, in order.
void paintItems(const Cairo::RefPtr<Cairo::Context>& cr, const std::vector<CanvasItem>& items);
// The picture at its own pixel size in the context's coordinates.
void paintPicture(const Cairo::RefPtr<Cairo::Context>& cr,
                  const Cairo::RefPtr<Cairo::Surface>& picture);

}  // namespace widgets
