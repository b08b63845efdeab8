/*
 * Tells PNG from JPEG by the leading bytes, then walks that format's chunks or segments to its end
 * marker, picking up width and height on the way. No pixel is decoded and no checksum compared, so
 * a whole file can still fail to decode. Anything malformed leaves through one throwing helper, so
 * a header is returned only once the end marker is reached. Bytes after that marker are not looked
 * at.
 */
#include "images/picture_header.h"

#include <cstring>

namespace images {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Reads through unsigned char, as a plain char of 0x80 or more could sign-extend and spoil the
// sum. The caller must have checked that four bytes exist at `at`.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::uint32_t bigEndian16(std::string_view bytes, std::size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return std::uint32_t(b[0]) << 8 | b[1];
}

[[noreturn]] void refuse(const char* why) {
  throw std::invalid_argument(why);
}

// Walks the chunks up to IEND: a file without it was cut short.
PictureHeader readPng(std::string_view bytes) {
  std::size_t at = kPngSignature.size();
  // The first chunk must be a 13-byte IHDR: 4 bytes of length, 4 of type, then width at file
  // offset 16 and height at 20.
  if (bytes.size() < at + 8 + 13 || bytes.substr(at + 4, 4) != "IHDR" ||
      bigEndian32(bytes, at) != 13) {
    refuse("a PNG file without its header");
  }
  PictureHeader header{PictureFormat::Png, bigEndian32(bytes, at + 8), bigEndian32(bytes, at + 12)};
  if (header.width == 0 || header.height == 0 || header.width > 0x7fffffff ||
      header.height > 0x7fffffff) {
    refuse("a PNG file of no size");
  }
  while (true) {
    if (bytes.size() - at < 12) refuse("a PNG file cut short");
    const std::uint32_t length = bigEndian32(bytes, at);
    if (length > 0x7fffffff) refuse("a PNG file with a broken chunk");
    const std::string_view type = bytes.substr(at + 4, 4);
    // Twelve bytes frame each chunk: length, type and CRC. Subtracting from the size, after the
    // check above, cannot wrap, and it keeps `at` within the file for the next round.
    if (bytes.size() - at - 12 < length) refuse("a PNG file cut short");
    if (type == "IEND") return header;
    at += 12 + std::size_t(length);
  }
}

bool isStartOfFrame(unsigned char marker) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the markers and the entropy-coded data between them up to EOI: a file without it
// was cut short.
PictureHeader readJpeg(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // Skips the two-byte start marker, which the caller has matched.
  std::size_t at = 2;
  bool sized = false;
  PictureHeader header{PictureFormat::Jpeg, 0, 0};
  while (true) {
    // Markers may be padded with any number of 0xFF.
    if (at >= size || data[at] != 0xff) refuse("a JPEG file with a broken structure");
    while (at < size && data[at] == 0xff) ++at;
    if (at >= size) refuse("a JPEG file cut short");
    const unsigned char marker = data[at++];
    if (marker == 0xd9) {
      if (!sized) refuse("a JPEG file without a frame");
      return header;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length follows
    if (size - at < 2) refuse("a JPEG file cut short");
    // The length counts its own two bytes, so adding it to `at` lands on the next marker.
    const std::size_t length = bigEndian16(bytes, at);
    if (length < 2) refuse("a JPEG file with a broken segment");
    if (size - at < length) refuse("a JPEG file cut short");
    if (isStartOfFrame(marker)) {
      // Seven bytes cover length (2), precision (1), height (2) and width (2), hence offsets 3 and
      // 5.
      if (length < 7) refuse("a JPEG file with a broken frame");
      header.height = bigEndian16(bytes, at + 3);
      header.width = bigEndian16(bytes, at + 5);
      if (header.width == 0 || header.height == 0) refuse("a JPEG file of no size");
      sized = true;
    }
    at += length;
    if (marker != 0xda) continue;
    if (!sized) refuse("a JPEG file without a frame");
    // Entropy-coded data ends at the first marker other than a stuffed 0xFF00 or a restart.
    while (true) {
      const void* found = std::memchr(data + at, 0xff, size - at);
      if (!found) refuse("a JPEG file cut short");
      at = std::size_t(static_cast<const unsigned char*>(found) - data);
      std::size_t next = at + 1;
      while (next < size && data[next] == 0xff) ++next;
      if (next >= size) refuse("a JPEG file cut short");
      if (data[next] == 0x00 || (data[next] >= 0xd0 && data[next] <= 0xd7)) {
        // Steps past the pair and searches on: FF 00 is data, while FF D9 breaks out with `at`
        // still on the FF, where the outer loop expects a marker.
        at = next + 1;
        continue;
      }
      break;
    }
  }
}

}  // namespace

PictureHeader readPictureHeader(std::string_view bytes) {
  if (bytes.starts_with(kPngSignature)) return readPng(bytes);
  if (bytes.size() >= 3 && bytes.starts_with("\xff\xd8\xff")) return readJpeg(bytes);
  refuse("neither a PNG nor a JPEG file");
}

}  // namespace images
