/*
 * Paints a canvas snapshot onto a fresh Cairo surface and encodes the result as PNG. renderRegion
 * fills a backdrop first and lays the finished surface from renderSnapshot over it. Sizes and
 * positions are in logical pixels, while the surface holds `scale` times as many real ones. The
 * two coroutines move their snapshot into a worker job, so the job owns what it reads.
 */
#include "widgets/drawing_capture.h"

#include "async/worker.h"
#include "images/picture_surface.h"
#include "widgets/canvas_paint.h"

#include <gdk/gdk.h>
#include <gdkmm/general.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace widgets {

namespace {

// Rounds up so a partly covered edge pixel is kept: 101 x 51 at scale 1.5 gives 152 x 77 pixels.
// An empty area still gets one pixel each way.
Cairo::RefPtr<Cairo::ImageSurface> newSurface(int width, int height, double scale) {
  auto surface = Cairo::ImageSurface::create(
      Cairo::FORMAT_ARGB32, std::max(1, static_cast<int>(std::ceil(width * scale))),
      std::max(1, static_cast<int>(std::ceil(height * scale))));
  // The device scale lets callers draw in logical pixels, and it goes with the surface, so
  // renderRegion can place a finished drawing at its logical size.
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  return surface;
}

// The strokes and the picture into `cr`, on nothing: an erase stroke clears what lies beneath.
void paintDrawing(const Cairo::RefPtr<Cairo::Context>& cr, const DrawingSnapshot& snapshot,
                  double scale) {
  cr->save();
  cr->rectangle(0, 0, snapshot.width, snapshot.height);
  cr->clip();
  // The ready-made surface serves only at exactly its own scale; at another it would be resampled.
  // It already includes the offset and fit, so it goes in at 0, 0 before either is applied.
  if (snapshot.painted && snapshot.paintedScale == scale) {
    cr->set_source(snapshot.painted, 0, 0);
    cr->paint();
  } else {
    // Undone before the picture's own transform below; otherwise a fit of 2 would become 4 there.
    cr->save();
    cr->translate(snapshot.dx, snapshot.dy);
    cr->scale(snapshot.fit, snapshot.fit);
    paintItems(cr, snapshot.items);
    cr->restore();
  }
  cr->translate(snapshot.dx, snapshot.dy);
  cr->scale(snapshot.fit, snapshot.fit);
  // A copy of the capture's own: the view may draw the picture meanwhile.
  if (snapshot.picture) paintPicture(cr, images::copyOfPixels(snapshot.picture));
  cr->restore();
}

void checkDrawn(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  surface->flush();
  if (surface->get_status() != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("Cannot draw the picture: ") +
                             cairo_status_to_string(surface->get_status()));
  }
}

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> renderSnapshot(const DrawingSnapshot& snapshot, double scale) {
  auto surface = newSurface(snapshot.width, snapshot.height, scale);
  paintDrawing(Cairo::Context::create(surface), snapshot, scale);
  checkDrawn(surface);
  return surface;
}

Cairo::RefPtr<Cairo::ImageSurface> renderRegion(const RegionSnapshot& snapshot, double scale) {
  auto surface = newSurface(snapshot.width, snapshot.height, scale);
  auto cr = Cairo::Context::create(surface);
  const Gdk::Rectangle& backdrop = snapshot.backdrop;
  cr->rectangle(backdrop.get_x(), backdrop.get_y(), backdrop.get_width(), backdrop.get_height());
  Gdk::Cairo::set_source_rgba(cr, snapshot.backdropColour);
  cr->fill();
  // Drawn apart, so its erase strokes leave the backdrop alone.
  cr->set_source(renderSnapshot(snapshot.drawing, scale), snapshot.drawingArea.get_x(),
                 snapshot.drawingArea.get_y());
  cr->paint();
  checkDrawn(surface);
  return surface;
}

// The fastest compression: a save waits for it, and it makes files only a third larger.
std::vector<std::uint8_t> pngBytes(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  surface->flush();
  // The surface's width and height count real pixels, so nothing is lost at higher scales.
  // Glib::wrap takes over the new reference.
  const Glib::RefPtr<Gdk::Pixbuf> pixels = Glib::wrap(gdk_pixbuf_get_from_surface(
      surface->cobj(), 0, 0, surface->get_width(), surface->get_height()));
  if (!pixels) throw std::runtime_error("Cannot make a PNG file of an empty picture");
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixels->gobj(), &buffer, &size, "png", &error, "compression", "1",
                                 nullptr)) {
    // The message is copied first because clearing the error frees it.
    const std::string reason = error ? error->message : "unknown failure";
    g_clear_error(&error);
    throw std::runtime_error("Cannot make a PNG file: " + reason);
  }
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

async::Task<std::vector<std::uint8_t>> capturePng(DrawingSnapshot snapshot, double scale) {
  co_return co_await async::onWorker([snapshot = std::move(snapshot), scale] {
    return pngBytes(renderSnapshot(snapshot, scale));
  });
}

async::Task<CapturedPicture> captureRegion(RegionSnapshot snapshot, double scale) {
  co_return co_await async::onWorker([snapshot = std::move(snapshot), scale] {
    CapturedPicture captured;
    captured.surface = renderRegion(snapshot, scale);
    // Encodes the surface just rendered, so both fields show the same pixels.
    captured.png = pngBytes(captured.surface);
    return captured;
  });
}

}  // namespace widgets
