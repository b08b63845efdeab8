/*
 * Turns one SVG file into a colouring page and a preview, or into a reason for leaving it out.
 * Checks on the file's bytes come first; then a single drawing at trace size feeds both results.
 * Its pixels become lines, which are judged, enlarged and written, and the same drawing is scaled
 * down for the preview. Faults of the picture come back as a dropped outcome, while a failed write
 * leaves as an exception.
 */
#include "picture_job.h"

#include "line_art.h"
#include "picture_checks.h"
#include "svg_render.h"

#include <glib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace crayonia::catalogue {
namespace {

// Room around the drawing so that no line touches the edge of the page.
constexpr int kMargin = 28;
// Files larger than this are scans or meshes of thousands of shapes, never line art, and take
// long to draw.
constexpr gsize kLargestSource = 1536 * 1024;

void writePng(cairo_surface_t* surface, const std::string& path) {
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    // Removes what a failed write may have left, so that no cut-off PNG stays under this path.
    std::remove(path.c_str());
    // Not the picture's fault: the whole build cannot go on.
    throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
  }
}

// Ink becomes alpha, rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
SurfacePtr linesSurface(const InkPlane& lines) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lines.width, lines.height));
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < lines.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < lines.width; ++x) {
      const float ink = lines.ink[static_cast<std::size_t>(y) * lines.width + x];
      // Premultiplied black: only the alpha byte is not zero. A new surface is clear already.
      if (ink > 0) row[x] = static_cast<std::uint32_t>(ink * 255.0f + 0.5f) << 24;
    }
  }
  // Cairo must be told that the pixels were changed directly before it uses the surface again.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// At a scale of 512 / 1024 = 0.5, art of 1024 x 700 becomes 512 x 350; the floor of 1 keeps a very
// thin drawing from rounding to no pixels.
SurfacePtr previewSurface(const RenderedArt& art) {
  const double scale = static_cast<double>(kPreviewLongSide) / kTraceLongSide;
  const int width = std::max(1, static_cast<int>(std::lround(art.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(art.height * scale)));
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  CairoPtr cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  // Scaled before the source is set, since cairo fixes a source's placement by the transformation
  // in force at that moment.
  cairo_scale(cr.get(), scale, scale);
  cairo_set_source_surface(cr.get(), art.surface.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  cairo_paint(cr.get());
  cairo_surface_flush(surface.get());
  return surface;
}

PictureOutcome dropped(std::string reason, ClipArtMetadata metadata = {}) {
  return {false, std::move(reason), std::move(metadata)};
}

}  // namespace

PictureOutcome makePicture(const std::string& source, const std::string& previewPath,
                           const std::string& linesPath) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(source.c_str(), &contents, &length, nullptr)) {
    return dropped("cannot be read");
  }
  const std::string data(contents, length);
  g_free(contents);
  // The metadata has not been read yet, so this outcome carries none.
  if (length > kLargestSource) return dropped("too large");
  ClipArtMetadata metadata = readMetadata(data);
  // An embedded bitmap is a photograph or a scan, not lines.
  if (data.find("<image") != std::string::npos || data.find("<svg:image") != std::string::npos) {
    return dropped("holds a bitmap", std::move(metadata));
  }

  // A std::runtime_error from writePng matches neither handler below and reaches the caller.
  try {
    const RenderedArt art = renderFramed(data, kTraceLongSide, kMargin);
    const ColourPlanes planes =
        planesOnWhite(cairo_image_surface_get_data(art.surface.get()), art.width, art.height,
                      cairo_image_surface_get_stride(art.surface.get()));
    const InkPlane lines = traceLines(planes);
    // Judged at trace size, the scale kMargin is in, and before any file is written.
    const std::string poor = poorPageReason(measureInk(lines, kMargin));
    if (!poor.empty()) return dropped(poor, std::move(metadata));
    // 2400 / 1024 = 2.34375, so lines of 1024 x 768 are enlarged to 2400 x 1800.
    const double enlargement = static_cast<double>(kLinesLongSide) / kTraceLongSide;
    writePng(linesSurface(enlarge(lines, static_cast<int>(std::lround(lines.width * enlargement)),
                                  static_cast<int>(std::lround(lines.height * enlargement))))
                 .get(),
             linesPath);
    writePng(previewSurface(art).get(), previewPath);
  } catch (const EmptyArtError&) {
    return dropped("shows nothing", std::move(metadata));
  } catch (const RenderError&) {
    return dropped("cannot be drawn", std::move(metadata));
  }
  return {true, {}, std::move(metadata)};
}

}  // namespace crayonia::catalogue
