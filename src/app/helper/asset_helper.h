#pragma once

#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>

#include <string>

namespace crayonia {

// Pictures shipped with the app, in its data directory.
class AssetHelper {
 public:
  // The picture at `relative` ("assets/images/logo_1.png") fitted into `size` x `size` pixels;
  // null when it cannot be read, so a screen can do without it.
  static Glib::RefPtr<Gdk::Pixbuf> picture(const std::string& relative, int size);
  // The same, to show at `size` logical pixels on a screen of `scale`: a surface with `scale`
  // pixels per logical pixel, sharp on HiDPI screens. Null when it cannot be read.
  static Cairo::RefPtr<Cairo::Surface> sharpPicture(const std::string& relative, int size,
                                                    int scale);
};

}  // namespace crayonia
