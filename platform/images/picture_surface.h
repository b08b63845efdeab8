// Decoded pictures in the form cairo draws them, so that one copy serves both the memory cache
// and the widgets that show it: premultiplied ARGB32, RGB24 for opaque pictures, and A8 for
// black ones on a transparent ground (line art). Cairo draws an alpha-only surface as black,
// so such a picture looks the same in a quarter of the bytes.
#pragma once

#include <cairo.h>
#include <cairomm/surface.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/pixbuf.h>

#include <cstddef>
#include <memory>

namespace images {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// May run on any thread: it touches nothing but its argument. Throws std::bad_alloc when cairo
// cannot make the surface.
SurfaceHandle surfaceFromPixbuf(const GdkPixbuf* pixbuf);

// The same on the UI thread; empty for an empty pixbuf.
Cairo::RefPtr<Cairo::ImageSurface> pictureSurface(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf);

// A surface the UI thread holds, wrapped anew for another thread: a wrapper's count of its
// holders is not safe to share between threads, cairo's own count is.
Cairo::RefPtr<Cairo::ImageSurface> handOver(const Cairo::RefPtr<Cairo::ImageSurface>& picture);

// A copy made by reading the pixels alone, so another thread may draw it while this one draws
// the original: cairo does not allow two threads to draw from one surface at once.
Cairo::RefPtr<Cairo::ImageSurface> copyOfPixels(const Cairo::RefPtr<Cairo::ImageSurface>& picture);

// The bytes a decoded picture takes.
std::size_t bytesOf(const Cairo::RefPtr<Cairo::ImageSurface>& picture);
std::size_t bytesOf(const Glib::RefPtr<Gdk::Pixbuf>& picture);

}  // namespace images
