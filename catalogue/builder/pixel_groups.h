// Connected groups of pixels.
#pragma once

#include <cstddef>
#include <vector>

namespace crayonia::catalogue {

struct Groups {
  std::vector<int> label;  // 0 outside the mask, else 1 + the group's index
  std::vector<std::size_t> size;
};

// The 8-connected groups of pixels where `mask` (row by row, `width` across) holds.
Groups groupPixels(const std::vector<bool>& mask, int width, int height);

}  // namespace crayonia::catalogue
