// What PNG or JPEG bytes hold, told from their structure alone: the format, the size, and
// whether the file is whole. Cheap enough to run before every decoding.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace images {

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
  PictureFormat format;
  std::uint32_t width;
  std::uint32_t height;
};

// Throws std::invalid_argument saying what is wrong when `bytes` are not a whole PNG or JPEG
// file: another format, a broken structure, or a file cut short.
PictureHeader readPictureHeader(std::string_view bytes);

}  // namespace images
