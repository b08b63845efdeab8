// Turning fetched bytes into pixels. Runs on worker threads: it uses nothing of the UI thread
// and hands back a plain GdkPixbuf that nobody else holds yet.
#pragma once

#include "images/picture_size.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string_view>

namespace images {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufHandle = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Pictures with more pixels than this are refused: a hostile or mistaken answer must not take
// gigabytes.
inline constexpr long kMostPixels = 8192L * 8192L;

// Decodes `bytes` at the size `request` gives the picture. Throws PictureError (NotAPicture)
// naming `address` when the bytes are not a whole PNG or JPEG file, have more than
// kMostPixels pixels, or do not decode.
PixbufHandle decodePicture(std::string_view bytes, const PictureSize& request,
                           std::string_view address);

}  // namespace images
