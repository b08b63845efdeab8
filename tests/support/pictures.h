// Pictures as the bytes a server sends.
#pragma once

#include <cairomm/surface.h>

#include <string>

namespace testing_support {

// The PNG encoding of `surface`.
std::string pngOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface);

}  // namespace testing_support
