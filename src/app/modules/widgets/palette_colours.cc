/*
 * Keeps the list of recently used colours in order and turns it into text and back, with one limit
 * and no duplicates on reading.
 */
#include "palette_colours.h"

#include <algorithm>

namespace crayonia {

std::vector<std::uint32_t> withRecent(std::vector<std::uint32_t> recent, std::uint32_t colour) {
  // Removed before it is put in front, so picking B from A, B, C gives B, A, C.
  std::erase(recent, colour);
  recent.insert(recent.begin(), colour);
  if (recent.size() > kRecentCount) recent.resize(kRecentCount);
  return recent;
}

std::string recentText(const std::vector<std::uint32_t>& recent) {
  std::string text;
  for (std::uint32_t colour : recent) {
    if (!text.empty()) text += ',';
    text += theme::toHex(colourOf(colour | 0xFF000000));
  }
  return text;
}

std::vector<std::uint32_t> recentFromText(const std::string& text) {
  std::vector<std::uint32_t> recent;
  std::size_t start = 0;
  while (start <= text.size() && recent.size() < kRecentCount) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view item(text.data() + start, end - start);
    // The length check turns away empty items, as after a trailing comma, and anything not written
    // as "#RRGGBB".
    if (auto colour = theme::parseHex(item); colour && item.size() == 7) {
      // "#E53935" becomes 0xFFE53935.
      const std::uint32_t argb = 0xFF000000 | std::uint32_t(colour->red) << 16 |
                                 std::uint32_t(colour->green) << 8 | colour->blue;
      if (std::find(recent.begin(), recent.end(), argb) == recent.end()) recent.push_back(argb);
    }
    start = end + 1;
  }
  return recent;
}

}  // namespace crayonia
