// A draft's stored picture text as the Draft tab reads it: the bytes it holds, then the
// picture they make.
#include "app/helper/image_helper.h"
#include "images/decode.h"
#include "images/picture_error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  crayonia::ImageHelper::Bytes bytes;
  try {
    bytes = crayonia::ImageHelper::getImageBinary(text);
  } catch (const crayonia::ImageTextError&) {
    return 0;
  }
  // The text written for the bytes reads back as the same bytes.
  if (crayonia::ImageHelper::getImageBinary(crayonia::ImageHelper::getImageText(bytes)) != bytes) {
    __builtin_trap();
  }
  try {
    images::decodePicture(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        images::PictureSize::within(128, 96), "draft");
  } catch (const images::PictureError&) {
  }
  return 0;
}
