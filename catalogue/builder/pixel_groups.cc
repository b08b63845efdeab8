/*
 * Labels touching pixels by flood fill, numbering groups in the order a row-by-row scan first
 * meets them. The pixels still to visit sit on an explicit stack, so a large group does not deepen
 * the call stack.
 */
#include "pixel_groups.h"

namespace crayonia::catalogue {

Groups groupPixels(const std::vector<bool>& mask, int width, int height) {
  Groups groups{std::vector<int>(mask.size(), 0), {}};
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < mask.size(); ++start) {
    if (!mask[start] || groups.label[start] != 0) continue;
    const int label = static_cast<int>(groups.size.size()) + 1;
    groups.size.push_back(0);
    groups.label[start] = label;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      ++groups.size.back();
      const int x = static_cast<int>(i % width);
      const int y = static_cast<int>(i / width);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
          if (mask[n] && groups.label[n] == 0) {
            // Labelled when pushed, not when popped: otherwise several neighbours could push the
            // same pixel and it would be counted more than once in the group's size.
            groups.label[n] = label;
            stack.push_back(n);
          }
        }
      }
    }
  }
  return groups;
}

}  // namespace crayonia::catalogue
