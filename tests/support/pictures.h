// Pictures as the bytes a server sends, and what widgets draw.
#pragma once

#include <cairomm/surface.h>
#include <gtkmm/widget.h>

#include <string>

namespace testing_support {

// The PNG encoding of `surface`.
std::string pngOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface);

// `widget` drawn as it is now into an image of its allocation.
Cairo::RefPtr<Cairo::ImageSurface> snapshot(Gtk::Widget& widget);

// 0xAARRGGBB of a pixel as stored (premultiplied; a transparent pixel is 0).
unsigned pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y);

}  // namespace testing_support
