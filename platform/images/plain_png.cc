#include "images/plain_png.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace images {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// Larger pictures are left to GdkPixbuf rather than unpacked whole into memory.
constexpr std::uint64_t kMostRowBytes = std::uint64_t(96) << 20;
constexpr std::uint32_t kLongestSide = 1u << 24;

std::uint32_t bigEndian(const unsigned char* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
         at[3];
}

struct Chunks {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 0;
  std::vector<unsigned char> data;  // every IDAT chunk's data, in order
};

// The header and the compressed rows, or nothing for a file this reader leaves to GdkPixbuf.
// Chunk checksums are not checked: the rows' own checksum is, by the inflater.
std::optional<Chunks> readChunks(std::string_view bytes) {
  if (!bytes.starts_with(kSignature)) return std::nullopt;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data()) + kSignature.size();
  const auto* const end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
  Chunks chunks;
  bool header = false;
  while (end - at >= 12) {
    const std::uint32_t length = bigEndian(at);
    if (length > std::uint64_t(end - at) - 12) return std::nullopt;
    const std::string_view type(reinterpret_cast<const char*>(at + 4), 4);
    const unsigned char* data = at + 8;
    if (!header) {
      if (type != "IHDR" || length != 13) return std::nullopt;
      chunks.width = bigEndian(data);
      chunks.height = bigEndian(data + 4);
      const int depth = data[8], colour = data[9];
      const bool plain = depth == 8 && (colour == 2 || colour == 6) && data[10] == 0 &&
                         data[11] == 0 && data[12] == 0;
      if (!plain || chunks.width == 0 || chunks.height == 0) return std::nullopt;
      if (chunks.width > kLongestSide || chunks.height > kLongestSide) return std::nullopt;
      chunks.channels = colour == 6 ? 4 : 3;
      header = true;
    } else if (type == "IDAT") {
      chunks.data.insert(chunks.data.end(), data, data + length);
    } else if (type == "IEND") {
      return chunks.data.empty() ? std::nullopt : std::optional(std::move(chunks));
    } else if (type == "tRNS" || ((type[0] & 0x20) == 0 && type != "PLTE")) {
      // A transparent colour, or a chunk that must be understood; a suggested palette need not.
      return std::nullopt;
    }
    at += 12 + std::size_t(length);
  }
  return std::nullopt;
}

// A filter's predictor from the byte to the left, the one above and the one above left.
int paeth(int left, int above, int aboveLeft) {
  const int toLeft = std::abs(above - aboveLeft);
  const int toAbove = std::abs(left - aboveLeft);
  const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
  // Selections rather than branches: noise in a drawing makes branches unpredictable.
  const int nearer = toAbove <= toAboveLeft ? above : aboveLeft;
  const int nearest = toAbove <= toAboveLeft ? toAbove : toAboveLeft;
  return toLeft <= nearest ? left : nearer;
}

// Undoes the filter of one row in place; `above` is the row above, unfiltered (zeros for the
// first row). False for a filter type that does not exist.
template <int kChannels>
bool unfilter(unsigned char type, unsigned char* row, const unsigned char* above,
              std::size_t length) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = kChannels; i < length; ++i) row[i] += row[i - kChannels];
      return true;
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] += above[i];
      return true;
    case 3:
      for (std::size_t i = 0; i < kChannels; ++i) row[i] += above[i] >> 1;
      for (std::size_t i = kChannels; i < length; ++i) {
        row[i] += (row[i - kChannels] + above[i]) >> 1;
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < kChannels; ++i) row[i] += above[i];
      for (std::size_t i = kChannels; i < length; ++i) {
        row[i] += paeth(row[i - kChannels], above[i], above[i - kChannels]);
      }
      return true;
    default:
      return false;
  }
}

// Averages the picture's pixels over the boxes of the smaller picture that they fall in, rows
// given in order. Colours are weighed by their opacity, so transparent pixels lend none.
template <int kChannels>
class Shrinker {
 public:
  Shrinker(std::uint32_t width, std::uint32_t height, GdkPixbuf* into)
      : width_(width),
        height_(height),
        into_(into),
        outWidth_(std::uint32_t(gdk_pixbuf_get_width(into))),
        outHeight_(std::uint32_t(gdk_pixbuf_get_height(into))),
        column_(width),
        perColumn_(outWidth_, 0),
        sums_(std::size_t(outWidth_) * 4, 0) {
    for (std::uint32_t x = 0; x < width; ++x) {
      column_[x] = std::uint32_t(std::uint64_t(x) * outWidth_ / width);
      ++perColumn_[column_[x]];
    }
  }

  void add(const unsigned char* row, std::uint32_t y) {
    for (std::uint32_t x = 0; x < width_; ++x, row += kChannels) {
      std::uint64_t* sum = &sums_[std::size_t(column_[x]) * 4];
      const std::uint64_t weight = kChannels == 4 ? row[3] : 1;
      sum[0] += row[0] * weight;
      sum[1] += row[1] * weight;
      sum[2] += row[2] * weight;
      sum[3] += weight;
    }
    ++rows_;
    const auto outY = std::uint32_t(std::uint64_t(y) * outHeight_ / height_);
    if (y + 1 == height_ || std::uint64_t(y + 1) * outHeight_ / height_ != outY) flush(outY);
  }

 private:
  void flush(std::uint32_t outY) {
    unsigned char* out =
        gdk_pixbuf_get_pixels(into_) + std::size_t(outY) * gdk_pixbuf_get_rowstride(into_);
    for (std::uint32_t x = 0; x < outWidth_; ++x, out += kChannels) {
      std::uint64_t* sum = &sums_[std::size_t(x) * 4];
      const std::uint64_t pixels = std::uint64_t(perColumn_[x]) * rows_;
      const std::uint64_t weight = sum[3];
      for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<unsigned char>(weight ? (sum[c] + weight / 2) / weight : 0);
      }
      if constexpr (kChannels == 4)
        out[3] = static_cast<unsigned char>((weight + pixels / 2) / pixels);
      std::fill(sum, sum + 4, 0);
    }
    rows_ = 0;
  }

  const std::uint32_t width_, height_;
  GdkPixbuf* const into_;
  const std::uint32_t outWidth_, outHeight_;
  std::vector<std::uint32_t> column_;     // the box column of each picture column
  std::vector<std::uint32_t> perColumn_;  // picture columns in each box column
  std::vector<std::uint64_t> sums_;       // per box column: weighed colours, then weights
  std::uint64_t rows_ = 0;
};

// The unfiltered rows are the picture's pixels already, each after its filter byte: at its own
// size the picture keeps them rather than a copy, which for a large line art is tens of
// megabytes less at once.
PixbufHandle pixbufOver(std::unique_ptr<unsigned char[]> rows, int channels, const Chunks& chunks) {
  unsigned char* pixels = rows.release() + 1;
  PixbufHandle picture(gdk_pixbuf_new_from_data(
      pixels, GDK_COLORSPACE_RGB, channels == 4, 8, int(chunks.width), int(chunks.height),
      int(std::size_t(chunks.width) * channels + 1),
      [](guchar* data, gpointer) { delete[] (data - 1); }, nullptr));
  if (!picture) delete[] (pixels - 1);
  return picture;
}

template <int kChannels>
PixbufHandle unpack(const Chunks& chunks, std::unique_ptr<unsigned char[]> rows, Size size) {
  const std::size_t length = std::size_t(chunks.width) * kChannels;
  const bool shrink =
      std::uint32_t(size.width) != chunks.width || std::uint32_t(size.height) != chunks.height;
  if (!shrink) {
    const std::vector<unsigned char> none(length, 0);
    const unsigned char* above = none.data();
    for (std::uint32_t y = 0; y < chunks.height; ++y) {
      unsigned char* row = rows.get() + std::size_t(y) * (length + 1);
      if (!unfilter<kChannels>(row[0], row + 1, above, length)) return nullptr;
      above = row + 1;
    }
    return pixbufOver(std::move(rows), kChannels, chunks);
  }
  PixbufHandle picture(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, kChannels == 4, 8, size.width, size.height));
  if (!picture) return nullptr;
  Shrinker<kChannels> shrinker(chunks.width, chunks.height, picture.get());
  const std::vector<unsigned char> none(length, 0);
  const unsigned char* above = none.data();
  for (std::uint32_t y = 0; y < chunks.height; ++y) {
    unsigned char* row = rows.get() + std::size_t(y) * (length + 1);
    if (!unfilter<kChannels>(row[0], row + 1, above, length)) return nullptr;
    above = row + 1;
    shrinker.add(row + 1, y);
  }
  return picture;
}

}  // namespace

PixbufHandle decodePlainPng(std::string_view bytes, const PictureSize& request) {
  const std::optional<Chunks> chunks = readChunks(bytes);
  if (!chunks) return nullptr;
  const std::uint64_t rowBytes =
      (std::uint64_t(chunks->width) * unsigned(chunks->channels) + 1) * chunks->height;
  if (rowBytes > kMostRowBytes) return nullptr;
  const Size size =
      decodedSize(request, {.width = int(chunks->width), .height = int(chunks->height)});

  std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (!inflater) return nullptr;
  auto rows = std::make_unique_for_overwrite<unsigned char[]>(rowBytes);
  // Exactly the rows the header tells of, no more and no fewer.
  if (libdeflate_zlib_decompress(inflater.get(), chunks->data.data(), chunks->data.size(),
                                 rows.get(), rowBytes, nullptr) != LIBDEFLATE_SUCCESS) {
    return nullptr;
  }
  return chunks->channels == 4 ? unpack<4>(*chunks, std::move(rows), size)
                               : unpack<3>(*chunks, std::move(rows), size);
}

}  // namespace images
