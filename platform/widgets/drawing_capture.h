// A canvas's drawing as a picture: what the view shows unzoomed, at any pixel scale, made on
// a worker thread from a copy of what the view holds, so it neither blocks the UI nor depends
// on what is on screen.
#pragma once

#include "async/task.h"
#include "widgets/canvas_model.h"

#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gdkmm/rectangle.h>
#include <gdkmm/rgba.h>

#include <cstdint>
#include <vector>

namespace widgets {

// What a view shows, held apart from it.
struct DrawingSnapshot {
  std::vector<CanvasItem> items;
  // Above the strokes; may be null. Held for the capture alone (images::handOver): a
  // capture reads its pixels and never draws it.
  Cairo::RefPtr<Cairo::ImageSurface> picture;
  int width = 0;  // the drawing area, in logical pixels
  int height = 0;
  double fit = 1.0;  // logical pixels per unit of the drawing's coordinates
  // The items already painted, unzoomed, at `paintedScale` pixels per logical pixel: a
  // capture at that scale uses them instead of painting every item again. May be null.
  Cairo::RefPtr<Cairo::ImageSurface> painted;
  double paintedScale = 0;
  // Where the drawing's origin lies in the area, in logical pixels: the drawing is in its
  // middle. `painted` already has it there.
  double dx = 0;
  double dy = 0;
};

// A drawing inside a larger region of the screen: the drawing on a backdrop, and nothing
// (transparent) around the backdrop. Rectangles are in the region's logical pixels.
struct RegionSnapshot {
  DrawingSnapshot drawing;
  int width = 0;
  int height = 0;
  Gdk::Rectangle backdrop;
  Gdk::RGBA backdropColour;
  Gdk::Rectangle drawingArea;  // where the drawing lies
};

// A picture made by a capture: its PNG file and the same pixels ready to show, with the
// scale they were made at as the surface's device scale.
struct CapturedPicture {
  std::vector<std::uint8_t> png;
  Cairo::RefPtr<Cairo::ImageSurface> surface;
};

// The strokes and the picture at `scale` pixels per logical pixel, transparent where nothing
// is painted. Touches nothing but its arguments, so it may run on any thread.
Cairo::RefPtr<Cairo::ImageSurface> renderSnapshot(const DrawingSnapshot& snapshot, double scale);
// The region at `scale` pixels per logical pixel; as free of threads as renderSnapshot.
Cairo::RefPtr<Cairo::ImageSurface> renderRegion(const RegionSnapshot& snapshot, double scale);

// The PNG file of `surface`.
std::vector<std::uint8_t> pngBytes(const Cairo::RefPtr<Cairo::ImageSurface>& surface);

// renderSnapshot and pngBytes on a worker thread. Throws std::runtime_error when the picture
// cannot be made.
async::Task<std::vector<std::uint8_t>> capturePng(DrawingSnapshot snapshot, double scale);
// renderRegion and pngBytes on a worker thread; throws as capturePng does.
async::Task<CapturedPicture> captureRegion(RegionSnapshot snapshot, double scale);

}  // namespace widgets
