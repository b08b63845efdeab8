/*
 * Turns SVG text into a picture whose visible part fills the frame. The document is parsed, its
 * ink rectangle measured, and that area scaled, drawn and then scanned for pixels that show on
 * white. If those cover clearly less than the frame, their box is converted back to document units
 * and drawn a second time. The viewport stays the same throughout, so the layout does not change
 * between the passes.
 */
#include "svg_render.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace crayonia::catalogue {
namespace {

// A pixel shows when, laid on white, it differs from white by more than this (of 255).
constexpr int kVisible = 12;

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;  // exclusive
  int bottom = 0;
};

// Takes over `error` and frees it, so the caller must not use it afterwards. The message is copied
// first because it belongs to the error.
std::string reason(GError* error, const char* otherwise) {
  std::string text = error ? error->message : otherwise;
  if (error) g_error_free(error);
  return text;
}

// The document's own size, which is the viewport its content is laid out in.
RsvgRectangle documentViewport(RsvgHandle* handle) {
  gdouble width = 0;
  gdouble height = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 &&
      height > 0) {
    return {0, 0, width, height};
  }
  // Without a usable size in pixels, for example when the width is a percentage, the proportions
  // of the viewBox serve instead.
  gboolean hasWidth = FALSE;
  gboolean hasHeight = FALSE;
  gboolean hasViewBox = FALSE;
  RsvgLength unusedWidth{};
  RsvgLength unusedHeight{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &unusedWidth, &hasHeight, &unusedHeight,
                                       &hasViewBox, &viewBox);
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    return {0, 0, viewBox.width, viewBox.height};
  }
  return {0, 0, 1000, 1000};
}

struct Framing {
  double scale = 1;
  double offsetX = 0;  // where the area's left edge lands, in pixels
  double offsetY = 0;
  int width = 0;
  int height = 0;
};

// Needs an area with positive sides and `longSide` above twice the margin. An area of 200 by 100
// with longSide 1000 and margin 50 gets scale 900 / 200 = 4.5 and is drawn 900 by 450 in a picture
// of 1000 by 550, with both offsets 50.
Framing frame(const RsvgRectangle& area, int longSide, int margin) {
  const double inner = longSide - 2.0 * margin;
  Framing framing;
  framing.scale = inner / std::max(area.width, area.height);
  const double drawnWidth = area.width * framing.scale;
  const double drawnHeight = area.height * framing.scale;
  framing.width = std::max(1, static_cast<int>(std::lround(drawnWidth)) + 2 * margin);
  framing.height = std::max(1, static_cast<int>(std::lround(drawnHeight)) + 2 * margin);
  // The size was rounded to whole pixels but the drawing was not, so the difference is split
  // evenly between both sides.
  framing.offsetX = (framing.width - drawnWidth) / 2;
  framing.offsetY = (framing.height - drawnHeight) / 2;
  return framing;
}

RenderedArt draw(RsvgHandle* handle, const RsvgRectangle& viewport, const RsvgRectangle& area,
                 const Framing& framing) {
  RenderedArt art;
  art.width = framing.width;
  art.height = framing.height;
  art.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, art.width, art.height));
  if (cairo_surface_status(art.surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw RenderError("no memory for the picture");
  }
  CairoPtr cr(cairo_create(art.surface.get()));
  // Cairo applies the last transformation first: a point is moved so that the area starts at zero,
  // then scaled, then shifted to its offset in pixels.
  cairo_translate(cr.get(), framing.offsetX, framing.offsetY);
  cairo_scale(cr.get(), framing.scale, framing.scale);
  cairo_translate(cr.get(), -area.x, -area.y);
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &error)) {
    throw RenderError(reason(error, "it cannot be drawn"));
  }
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    throw RenderError(cairo_status_to_string(cairo_status(cr.get())));
  }
  // Pending drawing must reach the memory before visibleBox reads the pixels directly.
  cairo_surface_flush(art.surface.get());
  return art;
}

// The pixels that would show on white paper.
std::optional<Box> visibleBox(const RenderedArt& art) {
  const unsigned char* data = cairo_image_surface_get_data(art.surface.get());
  const int stride = cairo_image_surface_get_stride(art.surface.get());
  // Starts inside out, so the first visible pixel sets all four sides, and a picture without one
  // is recognised by right <= left.
  Box box{art.width, art.height, 0, 0};
  for (int y = 0; y < art.height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < art.width; ++x) {
      const std::uint32_t pixel = row[x];
      const int alpha = static_cast<int>(pixel >> 24);
      // Premultiplied: on white, a channel shows by alpha less its own value.
      const int red = alpha - static_cast<int>((pixel >> 16) & 0xff);
      // An opaque grey of 245 gives 255 - 245 = 10 and does not show; one of 240 gives 15 and
      // does. Black at alpha 128 gives 128.
      const int green = alpha - static_cast<int>((pixel >> 8) & 0xff);
      const int blue = alpha - static_cast<int>(pixel & 0xff);
      if (std::max({red, green, blue}) > kVisible) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  if (box.right <= box.left || box.bottom <= box.top) return std::nullopt;
  return box;
}

}  // namespace

RenderedArt renderFramed(const std::string& data, int longSide, int margin) {
  GError* error = nullptr;
  // From data, not from a file: with no base address, references to other files stay unread.
  ObjectPtr<RsvgHandle> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(), &error));
  if (!handle) throw RenderError(reason(error, "it cannot be read"));

  const RsvgRectangle viewport = documentViewport(handle.get());
  RsvgRectangle ink{};
  RsvgRectangle logical{};
  if (!rsvg_handle_get_geometry_for_layer(handle.get(), nullptr, &viewport, &ink, &logical,
                                          &error)) {
    throw RenderError(reason(error, "it cannot be measured"));
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(ink.width > 0 && ink.height > 0) || !std::isfinite(ink.width) ||
      !std::isfinite(ink.height)) {
    throw EmptyArtError("it draws nothing");
  }

  Framing framing = frame(ink, longSide, margin);
  RenderedArt art = draw(handle.get(), viewport, ink, framing);
  const std::optional<Box> shown = visibleBox(art);
  if (!shown) throw EmptyArtError("nothing of it shows on white");

  // White page backgrounds and invisible shapes widen the ink rectangle; frame again around
  // what shows when that is clearly less.
  const int shownLong = std::max(shown->right - shown->left, shown->bottom - shown->top);
  // With longSide 1000 and margin 50 the limit is 0.95 * 900 = 855 pixels.
  if (shownLong < 0.95 * (longSide - 2 * margin)) {
    // Undoes the first framing, so it must be worked out before `framing` is replaced. One pixel
    // is added on every side. With scale 4.5, offset 50 and left 500, the new edge lies (499 - 50)
    // / 4.5 = 99.8 units right of the ink's edge.
    const RsvgRectangle area{ink.x + (shown->left - 1 - framing.offsetX) / framing.scale,
                             ink.y + (shown->top - 1 - framing.offsetY) / framing.scale,
                             (shown->right - shown->left + 2) / framing.scale,
                             (shown->bottom - shown->top + 2) / framing.scale};
    framing = frame(area, longSide, margin);
    art = draw(handle.get(), viewport, area, framing);
  }
  return art;
}

}  // namespace crayonia::catalogue
