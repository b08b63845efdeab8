#include "widgets/drawing_capture.h"

#include "async/worker.h"
#include "widgets/canvas_paint.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace widgets {

Cairo::RefPtr<Cairo::ImageSurface> renderSnapshot(const DrawingSnapshot& snapshot, double scale) {
  auto surface = Cairo::ImageSurface::create(
      Cairo::FORMAT_ARGB32, std::max(1, static_cast<int>(std::ceil(snapshot.width * scale))),
      std::max(1, static_cast<int>(std::ceil(snapshot.height * scale))));
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  cr->rectangle(0, 0, snapshot.width, snapshot.height);
  cr->clip();
  cr->scale(snapshot.fit, snapshot.fit);
  paintItems(cr, snapshot.items);
  if (snapshot.picture) {
    // A surface of the capture's own: the view's is not to be shared between threads.
    const Cairo::RefPtr<Cairo::Surface> picture(new Cairo::Surface(
        gdk_cairo_surface_create_from_pixbuf(snapshot.picture->gobj(), 1, nullptr), true));
    paintPicture(cr, picture);
  }
  surface->flush();
  if (surface->get_status() != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("Cannot draw the picture: ") +
                             cairo_status_to_string(surface->get_status()));
  }
  return surface;
}

std::vector<std::uint8_t> pngBytes(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  std::vector<std::uint8_t> bytes;
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      surface->cobj(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("Cannot make a PNG file: ") +
                             cairo_status_to_string(status));
  }
  return bytes;
}

async::Task<std::vector<std::uint8_t>> capturePng(DrawingSnapshot snapshot, double scale) {
  co_return co_await async::onWorker([snapshot = std::move(snapshot), scale] {
    return pngBytes(renderSnapshot(snapshot, scale));
  });
}

}  // namespace widgets
