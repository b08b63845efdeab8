#include "pictures.h"

#include "widgets.h"

#include <cairomm/context.h>
#include <gtk/gtk.h>

#include <cstdint>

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
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace testing_support
