#include "pictures.h"

namespace testing_support {

std::string pngOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  std::string bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

}  // namespace testing_support
