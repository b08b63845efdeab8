// The kind of PNG file cairo writes, which holds every saved drawing, read without GdkPixbuf:
// 8 bits a channel, RGB or RGBA, not interlaced. Its data is inflated by libdeflate, about twice
// as fast as zlib, and a smaller picture is averaged from the rows as they are unfiltered, so
// the full-size one is never made. Runs on worker threads.
#pragma once

#include "images/decode.h"
#include "images/picture_size.h"

#include <string_view>

namespace images {

// The picture of `bytes` at the size `request` gives it, or null when `bytes` is another kind
// of PNG file, no PNG file, or a damaged one: GdkPixbuf then reads it and says what is wrong.
PixbufHandle decodePlainPng(std::string_view bytes, const PictureSize& request);

}  // namespace images
