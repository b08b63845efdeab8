#pragma once

#include <cstdint>
#include <string>

namespace crayonia {

// Words for a colour, for a person who cannot see it.
class ColourNameHelper {
 public:
  // The translation key of the everyday name nearest to `argb` ("blue", "brown", "grey"...).
  static std::string key(std::uint32_t argb);
  // The colour's name in the current language, with its opacity when it is not opaque:
  // "Blue", "Red, 50 % opaque".
  static std::string spoken(std::uint32_t argb);
};

}  // namespace crayonia
