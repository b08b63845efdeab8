/*
 * Turns widgets and PDF pages into image surfaces and reads those surfaces for tests. A surface
 * can then be encoded as PNG bytes, asked for single pixels, or scanned for the box around chosen
 * pixels. The scan reads through pixelAt, so both share its need for a format of 32 bits per
 * pixel.
 */
#include "pictures.h"

#include "process.h"
#include "temp_home.h"
#include "widgets.h"

#include <cairomm/context.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace testing_support {

std::string pngOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  std::string bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

Cairo::RefPtr<Cairo::ImageSurface> snapshot(Gtk::Widget& widget) {
  // A change of what the widget shows asks for a new layout; the next frame settles it.
  waitForFrame(widget);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(),
                                             widget.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget.gobj(), cr->cobj());
  surface->flush();
  return surface;
}

unsigned pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  // The stride counts bytes and may include padding, so it is applied before the cast to 32-bit
  // pixels.
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

Cairo::RefPtr<Cairo::ImageSurface> pdfPage(const std::string& pdf, int dotsPerInch) {
  const std::string prefix = makeTemporaryDirectory("pdf-page") + "/page";
  // With -singlefile the result is named prefix.png, without a page number.
  commandOutput({"pdftoppm", "-r", std::to_string(dotsPerInch), "-f", "1", "-l", "1", "-singlefile",
                 "-png", pdf, prefix});
  // commandOutput does not report a failure, so the missing file is the sign of one.
  if (!std::filesystem::exists(prefix + ".png")) return {};
  return Cairo::ImageSurface::create_from_png(prefix + ".png");
}

PixelBox boxOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface,
               const std::function<bool(unsigned pixel)>& ink) {
  // The edges start beyond the opposite sides, so the first matching pixel sets all four; right
  // stays -1 when none matches.
  int left = surface->get_width();
  int top = surface->get_height();
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < surface->get_height(); ++y) {
    for (int x = 0; x < surface->get_width(); ++x) {
      if (!ink(pixelAt(surface, x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Both edges are inclusive: ink from x 3 to 5 gives left 3 and width 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace testing_support
