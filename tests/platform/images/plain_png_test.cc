// PNG files read without GdkPixbuf are checked against what GdkPixbuf reads from the same bytes;
// files of other kinds, and damaged ones, are left to it.
#include "images/plain_png.h"
#include "images/decode.h"
#include "images/picture_error.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using images::PictureSize;
using images::PixbufHandle;
using Pixels = std::vector<unsigned char>;  // rows of 8-bit channels, without padding

// The defaults describe one 8-bit RGB pixel. Nothing checks the values against the rows given to
// pngFile(), so a test can let header and data disagree on purpose.
struct Header {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int depth = 8;
  int colour = 2;  // 0 grey, 2 RGB, 3 palette, 6 RGBA
  int interlace = 0;
};

// PNG stores its numbers with the most significant byte first: 37 becomes 00 00 00 25 in hex. The
// braces build a string of exactly four characters, so zero bytes are kept.
std::string bigEndian(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The length counts the data alone, while the checksum covers type and data. An empty chunk
// therefore still takes 12 bytes: four each for length, type and checksum.
std::string chunk(const std::string& type, const std::string& data) {
  std::string whole = type + data;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(whole.data()), uInt(whole.size()));
  return bigEndian(std::uint32_t(data.size())) + whole + bigEndian(std::uint32_t(crc));
}

std::string compressed(const std::string& rows) {
  // compressBound() gives the largest size the result can have. compress2() then replaces `size`
  // with the length it wrote, and the resize cuts off the unused tail.
  uLongf size = compressBound(uLong(rows.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9);
  out.resize(size);
  return out;
}

// A PNG file of `rows` (each with its filter byte), in `pieces` IDAT chunks, with `before`
// (whole chunks) between the header and the data.
std::string pngFile(const Header& header, const std::string& rows, int pieces = 1,
                    const std::string& before = {}) {
  // The rows are compressed once, as a single zlib stream, and cut up afterwards. A chunk boundary
  // can thus fall inside a row or a compressed code, and a reader has to join the pieces.
  const std::string data = compressed(rows);
  std::string file = "\x89PNG\r\n\x1a\n";
  // The two zero bytes are the compression and filter methods, for which PNG defines no other
  // value. The sum starts with a string, so each char is appended to it and not added as a number.
  file += chunk("IHDR", bigEndian(header.width) + bigEndian(header.height) + char(header.depth) +
                            char(header.colour) + '\0' + '\0' + char(header.interlace));
  file += before;
  // The added 1 rounds up, so there are never more than `pieces` chunks: 100 bytes in 3 pieces are
  // cut into 34, 34 and 32.
  const std::size_t piece = data.size() / std::size_t(pieces) + 1;
  for (std::size_t at = 0; at < data.size(); at += piece)
    file += chunk("IDAT", data.substr(at, piece));
  return file + chunk("IEND", "");
}

// The predictor as the PNG format defines it.
int paethOf(int left, int above, int aboveLeft) {
  // For left 10, above 20 and aboveLeft 15 the guess is 15, at distances 5, 5 and 0, so aboveLeft
  // is taken. Ties go to left first, then above; encoder and decoder must agree on this or the
  // rows after a tie come out wrong.
  const int guess = left + above - aboveLeft;
  const int toLeft = std::abs(guess - left), toAbove = std::abs(guess - above),
            toAboveLeft = std::abs(guess - aboveLeft);
  if (toLeft <= toAbove && toLeft <= toAboveLeft) return left;
  return toAbove <= toAboveLeft ? above : aboveLeft;
}

// `pixels` as filtered rows, row y with filter `filterOf(y)`.
std::string filtered(const Pixels& pixels, std::size_t rowLength, int channels,
                     const std::function<int(std::size_t)>& filterOf) {
  std::string rows;
  // The first row has nothing above it, and PNG predicts it as if a row of zeros were there.
  const Pixels none(rowLength, 0);
  for (std::size_t y = 0; y * rowLength < pixels.size(); ++y) {
    const unsigned char* row = &pixels[y * rowLength];
    const unsigned char* above = y == 0 ? none.data() : row - rowLength;
    const int filter = filterOf(y);
    rows += char(filter);
    for (std::size_t i = 0; i < rowLength; ++i) {
      // The neighbour is the same channel of the previous pixel, so it lies `channels` bytes back.
      // The first pixel of a row has none and takes 0.
      const int left = i >= std::size_t(channels) ? row[i - channels] : 0;
      const int aboveLeft = i >= std::size_t(channels) ? above[i - channels] : 0;
      // The place in the array is the filter number: none, left, above, average, Paeth.
      // Predictions come from the unfiltered bytes, which a decoder has restored by the time it
      // needs them.
      const int predicted[] = {0, left, above[i], (left + above[i]) / 2,
                               paethOf(left, above[i], aboveLeft)};
      // The difference wraps modulo 256: 5 predicted as 250 is stored as 11, and 250 + 11 = 261
      // gives 5 again.
      rows += char(row[i] - predicted[filter]);
    }
  }
  return rows;
}

PixbufHandle byGdkPixbuf(const std::string& bytes, std::optional<images::Size> size = {}) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // The loader scales while it reads, so the size has to be set before the first bytes are
  // written.
  if (size) gdk_pixbuf_loader_set_size(loader, size->width, size->height);
  const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                            bytes.size(), nullptr);
  // A loader must be closed before its last reference goes, even after a failed write. Closing
  // also reports files that end too early, so both results count.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  PixbufHandle picture;
  if (read && closed && gdk_pixbuf_loader_get_pixbuf(loader)) {
    // The loader only lends its pixbuf; the extra reference keeps it alive once the loader is
    // released below.
    picture.reset(GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader))));
  }
  g_object_unref(loader);
  return picture;
}

// The pixels of `picture`, row after row, without padding.
Pixels pixelsOf(GdkPixbuf* picture) {
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  const std::size_t length = std::size_t(width) * gdk_pixbuf_get_n_channels(picture);
  Pixels pixels;
  // Rows are copied one at a time because the rowstride may be longer than the pixels, as with RGB
  // rows whose length is no multiple of four.
  for (int y = 0; y < height; ++y) {
    const guchar* row = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture);
    pixels.insert(pixels.end(), row, row + length);
  }
  return pixels;
}

Pixels noise(std::size_t size, unsigned seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated. Noise also makes
  // the filter differences wrap often and the Paeth choice vary.
  std::mt19937 random(seed);
  Pixels pixels(size);
  for (auto& value : pixels) value = static_cast<unsigned char>(random());
  return pixels;
}

TEST(PlainPng, ReadsEveryFilterOfRgbAndRgbaAsGdkPixbufDoes) {
  // With 37 pixels an RGB row has 111 bytes, which the pixbuf pads, so a mix-up of row length and
  // rowstride would show.
  const std::uint32_t width = 37, height = 23;
  for (const int colour : {2, 6}) {
    const int channels = colour == 6 ? 4 : 3;
    const Pixels pixels = noise(std::size_t(width) * height * channels, unsigned(colour));
    for (int filter = 0; filter <= 5; ++filter) {
      SCOPED_TRACE("colour type " + std::to_string(colour) + ", filter " +
                   (filter == 5 ? "of each kind by turns" : std::to_string(filter)));
      const std::string rows = filtered(pixels, width * channels, channels, [&](std::size_t y) {
        return filter == 5 ? int(y % 5) : filter;
      });
      // Chunks a reader may pass over: text, and a palette suggested for an RGB picture.
      const std::string skipped =
          chunk("tEXt", std::string("Software\0test", 13)) + chunk("PLTE", "\xff\0\0");
      const std::string file = pngFile({width, height, 8, colour, 0}, rows, 3, skipped);

      const PixbufHandle plain = images::decodePlainPng(file, PictureSize::natural());
      const PixbufHandle reference = byGdkPixbuf(file);
      ASSERT_TRUE(plain);
      ASSERT_TRUE(reference);
      EXPECT_EQ(gdk_pixbuf_get_width(plain.get()), int(width));
      EXPECT_EQ(gdk_pixbuf_get_has_alpha(plain.get()), colour == 6);
      // Compared with the source pixels as well as with GdkPixbuf's, so a mistake in the test's
      // own encoder is not hidden by two readers agreeing.
      EXPECT_EQ(pixelsOf(plain.get()), pixels);
      EXPECT_EQ(pixelsOf(plain.get()), pixelsOf(reference.get()));
    }
  }
}

TEST(PlainPng, ShrinksByAveragingWhatEachPixelCoversWeighingColoursByOpacity) {
  // Blocks of 4 x 4 pixels, each of its own colour, shrunk four times: one pixel a block.
  const std::uint32_t width = 40, height = 20;
  Pixels blocks;
  // Integer division gives the 16 pixels of a block one value. Blocks side by side differ by 25
  // before the wrap at 256, so a colour leaking from a neighbour changes the result.
  auto colourOf = [](std::uint32_t x, std::uint32_t y, int c) {
    return static_cast<unsigned char>((x / 4 * 25 + y / 4 * 40 + c * 60) % 256);
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) blocks.push_back(colourOf(x, y, c));
    }
  }
  const std::string file =
      pngFile({width, height, 8, 2, 0}, filtered(blocks, width * 3, 3, [](auto) { return 4; }));
  // The width sets the factor: 40 / 10 = 4, while 20 / 10 would need only 2. Proportions are kept,
  // so the result is 10 x 5.
  const PixbufHandle shrunk = images::decodePlainPng(file, PictureSize::within(10, 10));
  ASSERT_TRUE(shrunk);
  ASSERT_EQ(gdk_pixbuf_get_width(shrunk.get()), 10);
  ASSERT_EQ(gdk_pixbuf_get_height(shrunk.get()), 5);
  const Pixels pixels = pixelsOf(shrunk.get());
  for (std::uint32_t y = 0; y < 5; ++y) {
    for (std::uint32_t x = 0; x < 10; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Exact equality holds because the average of 16 equal values is that value.
        EXPECT_EQ(pixels[(y * 10 + x) * 3 + std::size_t(c)], colourOf(x * 4, y * 4, c))
            << x << "," << y;
      }
    }
  }

  // A transparent red pixel beside an opaque blue one: half-transparent blue, no purple.
  const std::string pair = pngFile(
      {2, 1, 8, 6, 0}, filtered({255, 0, 0, 0, 0, 0, 255, 255}, 8, 4, [](auto) { return 1; }));
  const PixbufHandle one = images::decodePlainPng(pair, PictureSize::within(1, 1));
  ASSERT_TRUE(one);
  // Opacity is (0 + 255) / 2 = 127.5, rounded to 128. Red has weight 0 and blue weight 255, so
  // blue stays 255; a plain average would have mixed in half the red.
  EXPECT_EQ(pixelsOf(one.get()), (Pixels{0, 0, 255, 128}));

  // A smooth picture shrunk by an odd factor looks as GdkPixbuf's shrinking makes it.
  const std::uint32_t side = 301;
  Pixels smooth;
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      smooth.insert(smooth.end(), {static_cast<unsigned char>(x * 255 / side),
                                   static_cast<unsigned char>(y * 255 / side),
                                   static_cast<unsigned char>((x + y) * 127 / side), 255});
    }
  }
  const std::string gradient =
      pngFile({side, side, 8, 6, 0}, filtered(smooth, side * 4, 4, [](auto) { return 2; }));
  // 301 / 43 = 7, so each result pixel covers a whole block of 7 x 7.
  const PixbufHandle ours = images::decodePlainPng(gradient, PictureSize::within(43, 43));
  const PixbufHandle theirs = byGdkPixbuf(gradient, images::Size{43, 43});
  ASSERT_TRUE(ours);
  ASSERT_TRUE(theirs);
  const Pixels a = pixelsOf(ours.get()), b = pixelsOf(theirs.get());
  ASSERT_EQ(a.size(), b.size());
  // The two ways of shrinking may weigh and round differently, so small deviations pass. Across
  // seven pixels red rises by only about 6.
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 3) << i;
}

TEST(PlainPng, LeavesOtherKindsAndDamagedFilesToGdkPixbuf) {
  // The filter byte is added as a counted string, because a literal beginning with a zero byte
  // would convert to an empty string.
  const std::string rgbRow = std::string(1, '\0') + "\x10\x20\x30";
  const std::string good = pngFile({1, 1, 8, 2, 0}, rgbRow);
  std::string unknownFilter = rgbRow;
  // PNG defines filters 0 to 4 only.
  unknownFilter[0] = 7;
  const struct {
    const char* name;
    std::string file;
    std::optional<bool> readable;  // GdkPixbuf reads it (of a damaged file, what came)
  } cases[] = {
      {"palette", pngFile({1, 1, 8, 3, 0}, std::string("\0\0", 2), 1, chunk("PLTE", "\1\2\3")),
       true},
      {"grey", pngFile({1, 1, 8, 0, 0}, std::string("\0\x80", 2)), true},
      {"16 bits a channel", pngFile({1, 1, 16, 2, 0}, std::string("\0\1\2\3\4\5\6", 7)), true},
      {"a transparent colour",
       pngFile({1, 1, 8, 2, 0}, rgbRow, 1, chunk("tRNS", std::string("\0\x10\0\x20\0\x30", 6))),
       true},
      // One pixel interlaced is stored as one pixel not interlaced.
      {"interlaced", pngFile({1, 1, 8, 2, 1}, rgbRow), true},
      {"a chunk that must be understood", pngFile({1, 1, 8, 2, 0}, rgbRow, 1, chunk("QQQQ", "")),
       false},
      {"no PNG file", "GIF89a not really", false},
      {"cut short", good.substr(0, good.size() - 20), false},
      {"an unknown filter", pngFile({1, 1, 8, 2, 0}, unknownFilter), false},
      {"fewer rows than the header tells", pngFile({1, 2, 8, 2, 0}, rgbRow), true},
      {"larger than is read in memory", pngFile({60000, 60000, 8, 6, 0}, rgbRow), false},
  };
  // Each file must first be declined with an empty handle, then go through decodePicture(), which
  // either reads it or throws PictureError. "Cut short" loses 20 bytes: the 12 of IEND, the IDAT
  // checksum and the last four of the zlib stream. The largest header claims 60000 * 60000 * 4 =
  // 14.4 billion bytes with one pixel behind it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(images::decodePlainPng(c.file, PictureSize::natural()));
    if (!c.readable) continue;
    if (*c.readable) {
      EXPECT_NO_THROW(images::decodePicture(c.file, PictureSize::natural(), "test"));
    } else {
      EXPECT_THROW(images::decodePicture(c.file, PictureSize::natural(), "test"),
                   images::PictureError);
    }
  }
  // Shows that the refusals above come from what each case changes and not from the way pngFile()
  // builds a file.
  EXPECT_TRUE(images::decodePlainPng(good, PictureSize::natural())) << "the same, plain";
}

}  // namespace
