// Fetched picture bytes as the loader decodes them, with its format and size limits.
#include "images/decode.h"
#include "images/picture_error.h"
#include "images/picture_header.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool whole = false;
  try {
    images::readPictureHeader(bytes);
    whole = true;
  } catch (const std::invalid_argument&) {
  }
  for (const images::PictureSize& request :
       {images::PictureSize::natural(), images::PictureSize::within(48, 48)}) {
    try {
      images::PixbufHandle picture = images::decodePicture(bytes, request, "fuzz");
      // Only a whole file within the limit gives a picture.
      if (!whole || !picture ||
          long(gdk_pixbuf_get_width(picture.get())) * gdk_pixbuf_get_height(picture.get()) >
              images::kMostPixels) {
        __builtin_trap();
      }
    } catch (const images::PictureError&) {
    }
  }
  return 0;
}
