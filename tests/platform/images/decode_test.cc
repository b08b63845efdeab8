/*
 * Feeds `decodePicture` whole, truncated, oversized and foreign files and compares the failure
 * text. `failureOf` reduces a decode to a string, empty for success, so one table can hold both
 * outcomes. It also checks that the error's reason is `NotAPicture` whenever a `PictureError` is
 * thrown.
 */
#include "images/decode.h"

#include "images/picture_error.h"
#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using images::decodePicture;
using images::PictureError;
using images::PictureSize;
using picture_testing::pngBytes;
using picture_testing::pngClaiming;
using picture_testing::reencoded;

// A file that cannot be opened gives an empty string, so the caller has to check for that.
std::string fileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// What decoding `bytes` says: "" when it gives a picture, the failure otherwise.
std::string failureOf(const std::string& bytes) {
  try {
    images::PixbufHandle picture = decodePicture(bytes, PictureSize::natural(), "pic");
    return picture ? "" : "no picture";
  } catch (const PictureError& error) {
    EXPECT_EQ(error.reason(), PictureError::Reason::NotAPicture);
    return error.what();
  }
}

TEST(DecodePicture, OnlyWholePngAndJpegFilesOfASaneSizeAreDecoded) {
  const std::string png = pngBytes(40, 20);
  const std::string jpeg = reencoded(png, "jpeg");
  // Several scans, with tables between them.
  const std::string progressive = fileBytes(PICTURE_FIXTURES "/progressive.jpg");
  ASSERT_FALSE(progressive.empty());
  // A real JPEG whose header alone is changed, so it claims a huge size while its data stays
  // small.
  std::string hugeJpeg = jpeg;
  // The frame's height and width, after its marker, length and precision.
  const std::size_t frame = hugeJpeg.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  // The marker and the length take 2 bytes each and the precision 1, hence the offset of 5. Each
  // FD E8 is 253 * 256 + 232 = 65000.
  hugeJpeg.replace(frame + 5, 4, "\xfd\xe8\xfd\xe8");  // 65000 x 65000
  struct Case {
    std::string name;
    std::string bytes;
    std::string says;  // "" for a picture
  };
  // The cuts follow the formats. A PNG ends in a 12-byte IEND chunk and a JPEG in a 2-byte end
  // marker, so dropping just those leaves the picture data intact. A PNG's signature takes 8 bytes
  // and its header chunk 25, so 33 bytes hold both and no data.
  const Case cases[] = {
      {"png", png, ""},
      {"jpeg", jpeg, ""},
      {"progressive jpeg", progressive, ""},
      {"progressive jpeg without its end", progressive.substr(0, progressive.size() - 2),
       "JPEG file cut short"},
      {"png without its end", png.substr(0, png.size() - 12), "PNG file cut short"},
      {"png cut in its data", png.substr(0, png.size() / 2 + 10), "PNG file cut short"},
      {"png header alone", png.substr(0, 33), "PNG file cut short"},
      {"png signature alone", png.substr(0, 8), "PNG file without its header"},
      {"jpeg without its end", jpeg.substr(0, jpeg.size() - 2), "JPEG file cut short"},
      {"jpeg cut in its data", jpeg.substr(0, jpeg.size() - 40), "JPEG file cut short"},
      {"jpeg cut in its tables", jpeg.substr(0, 30), "JPEG file cut short"},
      {"png bomb", pngClaiming(30000, 30000), "too large a picture: 30000x30000"},
      {"png just too large", pngClaiming(8193, 8192), "too large a picture"},
      {"jpeg bomb", hugeJpeg, "too large a picture: 65000x65000"},
      {"png of no size", pngClaiming(0, 10), "PNG file of no size"},
      {"bmp", reencoded(png, "bmp"), "neither a PNG nor a JPEG"},
      {"ico", reencoded(png, "ico"), "neither a PNG nor a JPEG"},
      {"tiff", reencoded(png, "tiff"), "neither a PNG nor a JPEG"},
      {"svg",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><rect width="9" height="9"/></svg>)",
       "neither a PNG nor a JPEG"},
      {"xpm", "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n",
       "neither a PNG nor a JPEG"},
      {"empty", "", "neither a PNG nor a JPEG"},
  };
  for (const Case& c : cases) {
    const std::string failure = failureOf(c.bytes);
    if (c.says.empty()) {
      EXPECT_EQ(failure, "") << c.name;
    } else {
      // `says` need only be a part of the message; the label "pic" passed to the decoder must
      // appear as well.
      EXPECT_NE(failure.find(c.says), std::string::npos) << c.name << ": " << failure;
      EXPECT_NE(failure.find("pic"), std::string::npos) << c.name << ": " << failure;
    }
  }
}

TEST(DecodePicture, APngWhoseDataIsBrokenButWholeIsStillRefused) {
  std::string png = pngBytes(64, 64);
  // Skips the four letters of the chunk type. If "IDAT" were absent, the sum would wrap around,
  // and the check below compares with the same wrapped value.
  const std::size_t data = png.find("IDAT") + 4;
  ASSERT_NE(data, std::string::npos + 4);
  // Leaves the first two bytes, the zlib header, and inverts the next ten. The chunk's length is
  // unchanged, so the file still looks whole and only decoding its data can reveal the damage.
  for (std::size_t at = data + 2; at < data + 12; ++at) png[at] = char(~png[at]);
  EXPECT_NE(failureOf(png), "");
}

}  // namespace
