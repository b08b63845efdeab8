// Pictures as the bytes a server sends, and what widgets draw.
#pragma once

#include <cairomm/surface.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace testing_support {

// The PNG encoding of `surface`.
std::string pngOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface);

// `widget` drawn as it is now into an image of its allocation.
Cairo::RefPtr<Cairo::ImageSurface> snapshot(Gtk::Widget& widget);

// 0xAARRGGBB of a pixel as stored (premultiplied; a transparent pixel is 0).
unsigned pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y);

// The first page of a PDF file as poppler draws it at `dotsPerInch` (72: a pixel per point);
// null when it cannot be drawn.
Cairo::RefPtr<Cairo::ImageSurface> pdfPage(const std::string& pdf, int dotsPerInch = 72);

// The smallest box holding every pixel for which `ink` holds; empty (width 0) when none does.
struct PixelBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
PixelBox boxOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface,
               const std::function<bool(unsigned pixel)>& ink);

}  // namespace testing_support
