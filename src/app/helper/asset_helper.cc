/*
 * Loads shipped pictures at a wanted size and wraps them for HiDPI screens. A failed load travels
 * as null from picture through sharpPicture.
 */
#include "asset_helper.h"

#include "binding/engine_binding.h"

#include <gdk/gdk.h>

#include <algorithm>

namespace crayonia {

Glib::RefPtr<Gdk::Pixbuf> AssetHelper::picture(const std::string& relative, int size) {
  try {
    // The final `true` keeps the proportions, so a picture that is not square fills one side only.
    return Gdk::Pixbuf::create_from_file(platform::EngineBinding::host().dataPath(relative), size,
                                         size, true);
  } catch (const Glib::Error&) {
    return {};
  }
}

Cairo::RefPtr<Cairo::Surface> AssetHelper::sharpPicture(const std::string& relative, int size,
                                                        int scale) {
  scale = std::max(1, scale);
  // Size 48 at scale 2 loads 96 pixels, which the surface shows as 48 logical ones.
  Glib::RefPtr<Gdk::Pixbuf> pixels = picture(relative, size * scale);
  if (!pixels) return {};
  // The `true` hands the new surface's reference to the wrapper; without it the surface would
  // leak.
  return Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(
      gdk_cairo_surface_create_from_pixbuf(pixels->gobj(), scale, nullptr), true));
}

}  // namespace crayonia
