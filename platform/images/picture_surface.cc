/*
 * Turns decoded pixbufs into cairo image surfaces, and makes new wrappers or copies of those. The
 * conversion scans the pixels to choose a format, then fills a new surface row by row. A new
 * surface stays in an owning handle until a cairomm wrapper takes over its reference.
 */
#include "images/picture_surface.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace images {
namespace {

// As the toolkit premultiplies: c * a / 255, rounded.
inline std::uint32_t premultiply(std::uint32_t c, std::uint32_t a) {
  // Divides by 255 without a division: for c = 200 and a = 128, t is 25728, and (100 + 25728) >> 8
  // gives 100.
  const std::uint32_t t = c * a + 0x80;
  return ((t >> 8) + t) >> 8;
}

// Every pixel that shows anything shows black.
bool blackOnly(const guint8* pixels, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const guint8* p = pixels + std::size_t(y) * stride;
    for (int x = 0; x < width; ++x, p += 4) {
      // Colour beneath zero opacity is ignored, so a wholly transparent picture passes too.
      if (p[3] != 0 && (p[0] | p[1] | p[2]) != 0) return false;
    }
  }
  return true;
}

SurfaceHandle newSurface(cairo_format_t format, int width, int height) {
  SurfaceHandle surface(cairo_image_surface_create(format, width, height));
  // Cairo reports failure through an error surface, not null, so the status has to be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

SurfaceHandle surfaceFromPixbuf(const GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;

  const cairo_format_t format = !alpha                                     ? CAIRO_FORMAT_RGB24
                                : blackOnly(pixels, width, height, stride) ? CAIRO_FORMAT_A8
                                                                           : CAIRO_FORMAT_ARGB32;
  SurfaceHandle surface = newSurface(format, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Cairo pads its rows, for instance 5 A8 pixels to 8 bytes, so input and output need separate
  // strides.
  const int outStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const guint8* in = pixels + std::size_t(y) * stride;
    unsigned char* row = data + std::size_t(y) * outStride;
    if (format == CAIRO_FORMAT_A8) {
      for (int x = 0; x < width; ++x) row[x] = in[x * 4 + 3];
      continue;
    }
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    for (int x = 0; x < width; ++x, in += channels) {
      if (!alpha) {
        // Cairo's pixels are 32-bit words in the machine's byte order, hence the shifts.
        out[x] = 0xFF000000u | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
      } else {
        const std::uint32_t a = in[3];
        out[x] = a << 24 | premultiply(in[0], a) << 16 | premultiply(in[1], a) << 8 |
                 premultiply(in[2], a);
      }
    }
  }
  // Cairo must be told that its pixels were written directly.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

Cairo::RefPtr<Cairo::ImageSurface> pictureSurface(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf) {
  if (!pixbuf) return {};
  // True: the wrapper adopts the reference that release() gives up, so none is added.
  return Cairo::RefPtr<Cairo::ImageSurface>(
      new Cairo::ImageSurface(surfaceFromPixbuf(pixbuf->gobj()).release(), true));
}

Cairo::RefPtr<Cairo::ImageSurface> handOver(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  if (!picture) return {};
  // False: the wrapper takes a reference of its own, so either holder may let go first.
  return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(picture->cobj(), false));
}

Cairo::RefPtr<Cairo::ImageSurface> copyOfPixels(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  if (!picture) return {};
  cairo_surface_t* source = picture->cobj();
  const int height = cairo_image_surface_get_height(source);
  SurfaceHandle copy = newSurface(cairo_image_surface_get_format(source),
                                  cairo_image_surface_get_width(source), height);
  const int stride = cairo_image_surface_get_stride(source);
  std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(source),
              std::size_t(stride) * height);
  double x = 1;
  double y = 1;
  // The device scale is not in the pixels; without it a copy of a scaled surface would draw at
  // another size.
  cairo_surface_get_device_scale(source, &x, &y);
  cairo_surface_set_device_scale(copy.get(), x, y);
  cairo_surface_mark_dirty(copy.get());
  return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(copy.release(), true));
}

std::size_t bytesOf(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  // Counts row padding too, and widens before multiplying so the product can't overflow int. The
  // picture must not be empty.
  return std::size_t(picture->get_stride()) * std::size_t(picture->get_height());
}

std::size_t bytesOf(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  return std::size_t(picture->get_rowstride()) * std::size_t(picture->get_height());
}

}  // namespace images
