#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace crayonia {

// A draft picture's text that is not a JSON array of integers.
class ImageTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A draft's picture is kept as text: the PNG file's bytes as a JSON array of decimal values
// without spaces, "[137,80,78,71,13,10,26,10,...]". Both directions take a few milliseconds
// for a picture of a megabyte; call them off the UI thread.
class ImageHelper {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The bytes that `imageText` holds, one per element in order; an element outside 0 to 255
  // keeps its low 8 bits. Throws ImageTextError when the text is not a JSON array of integers.
  static Bytes getImageBinary(std::string_view imageText);
  // The text form of `bytes`.
  static std::string getImageText(const Bytes& bytes);
};

}  // namespace crayonia
