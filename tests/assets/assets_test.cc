// The pictures the build draws into the bundle, read back as the screens read them.
#include <gdkmm/pixbuf.h>
#include <glibmm/error.h>
#include <gtest/gtest.h>
#include <gtkmm/icontheme.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace {

struct ShippedPicture {
  const char* file;
  int size;
  // The logo's tile and the wheel are round-cornered shapes that must sit on any background.
  bool transparentCorners;
  // How many clearly different colours it needs at least: one glyph on a ground, or many hues.
  int minColours;
};

const ShippedPicture kPictures[] = {
    {"logo_1.png", 512, true, 5},
    {"default_image.png", 512, false, 2},
    {"colour_picker_icon.png", 96, true, 6},
};

// Names the case in test listings by its file rather than by its bytes.
void PrintTo(const ShippedPicture& picture, std::ostream* out) {
  *out << picture.file;
}

class ShippedPictures : public testing::TestWithParam<ShippedPicture> {};

TEST_P(ShippedPictures, DecodeAtTheirSizeWithSomethingDrawn) {
  const ShippedPicture& picture = GetParam();
  const std::filesystem::path path = std::filesystem::path(IMAGES_DIR) / picture.file;
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;

  Glib::RefPtr<Gdk::Pixbuf> pixbuf;
  try {
    pixbuf = Gdk::Pixbuf::create_from_file(path.string());
  } catch (const Glib::Error& error) {
    FAIL() << path << ": " << error.what();
  }
  ASSERT_EQ(pixbuf->get_width(), picture.size);
  ASSERT_EQ(pixbuf->get_height(), picture.size);
  ASSERT_EQ(pixbuf->get_bits_per_sample(), 8);

  const int channels = pixbuf->get_n_channels();
  const bool hasAlpha = pixbuf->get_has_alpha();
  const int stride = pixbuf->get_rowstride();
  const guint8* pixels = pixbuf->get_pixels();
  auto at = [&](int x, int y) { return pixels + y * stride + x * channels; };

  long visible = 0;
  // Colours to 4 bits a channel, so that the soft edges of one shape do not count as colours.
  std::set<int> colours;
  for (int y = 0; y < picture.size; ++y) {
    for (int x = 0; x < picture.size; ++x) {
      const guint8* p = at(x, y);
      if (hasAlpha && p[3] < 255) continue;
      ++visible;
      colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  }
  const long area = static_cast<long>(picture.size) * picture.size;
  EXPECT_GT(visible, area / 2) << "mostly transparent";
  EXPECT_GE(static_cast<int>(colours.size()), picture.minColours);

  const int last = picture.size - 1;
  for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
    const int alpha = hasAlpha ? at(x, y)[3] : 255;
    if (picture.transparentCorners) {
      EXPECT_EQ(alpha, 0) << "corner " << x << "," << y;
    } else {
      EXPECT_EQ(alpha, 255) << "corner " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bundle, ShippedPictures, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<ShippedPicture>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Our own icons, as the screens ask for them: found in the bundle's theme as symbolic PNGs at
// each size and density, and drawn in the colour the style asks for.
TEST(ShippedIcons, AreSymbolicPicturesInTheColourAsked) {
  const char* const names[] = {"crayonia-brush-symbolic",        "crayonia-eraser-symbolic",
                               "crayonia-check-symbolic",        "crayonia-cancel-filled-symbolic",
                               "crayonia-info-outline-symbolic", "crayonia-spinner-symbolic"};
  auto theme = Gtk::IconTheme::create();
  theme->set_search_path({ICONS_DIR});
  // Only the foreground colour may show: the others would reveal a picture not encoded as
  // a symbolic one.
  const Gdk::RGBA red("#FF0000");
  const Gdk::RGBA green("#00FF00");
  const Gdk::RGBA blue("#0000FF");
  for (const char* name : names) {
    for (int size : {16, 24, 32}) {
      for (int scale : {1, 2}) {
        const std::string what =
            std::string(name) + " at " + std::to_string(size) + "@" + std::to_string(scale);
        const Gtk::IconInfo icon = theme->lookup_icon(name, size, scale, Gtk::IconLookupFlags());
        ASSERT_TRUE(icon) << what;
        const std::string file = icon.get_filename();
        EXPECT_TRUE(file.ends_with(".symbolic.png")) << what << ": " << file;

        bool wasSymbolic = false;
        const Glib::RefPtr<Gdk::Pixbuf> drawn =
            icon.load_symbolic(red, green, blue, blue, wasSymbolic);
        ASSERT_TRUE(drawn) << what;
        EXPECT_TRUE(wasSymbolic) << what;
        EXPECT_EQ(drawn->get_width(), size * scale) << what;
        EXPECT_EQ(drawn->get_height(), size * scale) << what;
        long inked = 0;
        long offColour = 0;
        const guint8* pixels = drawn->get_pixels();
        for (int y = 0; y < drawn->get_height(); ++y) {
          for (int x = 0; x < drawn->get_width(); ++x) {
            const guint8* p = pixels + y * drawn->get_rowstride() + x * drawn->get_n_channels();
            if (p[3] < 128) continue;
            ++inked;
            if (p[0] < 200 || p[1] > 60 || p[2] > 60) ++offColour;
          }
        }
        EXPECT_GT(inked, size * scale) << what << ": nothing drawn";
        EXPECT_EQ(offColour, 0) << what << ": not in the colour asked for";
      }
    }
  }
}

}  // namespace
