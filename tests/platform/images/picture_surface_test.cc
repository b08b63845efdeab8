// Decoded pictures as cairo draws them: one form for each kind of picture, each drawn as the
// pixbuf it came from would be.
#include "images/picture_surface.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using testing_support::pixelAt;

// Channels lie in the byte order of a pixbuf with alpha, the colours not multiplied by `a`. The
// struct has no padding, so a row of these can also be copied into such a pixbuf as it is.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// A `width` x 1 pixbuf of `pixels`, with or without alpha.
Glib::RefPtr<Gdk::Pixbuf> pixbufOf(const std::vector<Rgba>& pixels, bool alpha) {
  auto pixbuf =
      Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, alpha, 8, static_cast<int>(pixels.size()), 1);
  // One pointer can run through the pixels because there is a single row; further rows would each
  // have to start at the rowstride.
  guint8* out = pixbuf->get_pixels();
  for (const Rgba& p : pixels) {
    *out++ = p.r;
    *out++ = p.g;
    *out++ = p.b;
    if (alpha) *out++ = p.a;
  }
  return pixbuf;
}

// Each pixel as the picture shows it over nothing: drawn into ARGB32, 0xAARRGGBB premultiplied.
std::vector<unsigned> drawn(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  // A new ARGB32 surface starts fully transparent, so painting on it leaves the picture's own
  // premultiplied values. An A8 source is painted as black at its stored opacity, which lets its
  // result be compared in the same form.
  auto target = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, picture->get_width(), 1);
  auto cr = Cairo::Context::create(target);
  cr->set_source(picture, 0, 0);
  cr->paint();
  std::vector<unsigned> pixels;
  for (int x = 0; x < picture->get_width(); ++x) pixels.push_back(pixelAt(target, x, 0));
  return pixels;
}

TEST(PictureSurface, EachKindOfPictureTakesItsFormAndLooksAsItsPixbuf) {
  struct Case {
    const char* name;
    std::vector<Rgba> pixels;
    bool alpha;
    Cairo::Format format;
    // What drawn() has to return. For {255, 0, 0, 128} the red becomes 255 * 128 / 255 = 128, so
    // the pixel is 0x80800000.
    std::vector<unsigned> shown;
  };
  // Where `alpha` is false, pixbufOf() leaves `a` out, so the zeros there do not make a pixel
  // transparent.
  const Case cases[] = {
      {"opaque colours",
       {{255, 0, 0, 0}, {10, 20, 30, 0}},
       false,
       Cairo::FORMAT_RGB24,
       {0xFFFF0000, 0xFF0A141E}},
      {"colours over transparency",
       {{255, 0, 0, 255}, {255, 0, 0, 128}, {0, 0, 255, 0}},
       true,
       Cairo::FORMAT_ARGB32,
       {0xFFFF0000, 0x80800000, 0}},
      {"black lines, soft edges",
       {{0, 0, 0, 255}, {0, 0, 0, 64}, {0, 0, 0, 0}},
       true,
       Cairo::FORMAT_A8,
       {0xFF000000, 0x40000000, 0}},
      // What lies under a fully transparent pixel never shows.
      {"black with colour hidden",
       {{0, 0, 0, 200}, {90, 200, 7, 0}},
       true,
       Cairo::FORMAT_A8,
       {0xC8000000, 0}},
      {"one grey pixel among black",
       {{0, 0, 0, 255}, {1, 1, 1, 255}},
       true,
       Cairo::FORMAT_ARGB32,
       {0xFF000000, 0xFF010101}},
  };
  for (const Case& c : cases) {
    const auto picture = images::pictureSurface(pixbufOf(c.pixels, c.alpha));
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->get_format(), c.format) << c.name;
    EXPECT_EQ(picture->get_width(), int(c.pixels.size())) << c.name;
    EXPECT_EQ(drawn(picture), c.shown) << c.name;
  }
  EXPECT_FALSE(images::pictureSurface({}));
}

TEST(PictureSurface, LineArtTakesAQuarterOfTheBytesOfItsPixbuf) {
  // 400 is a multiple of four, so an A8 row needs no padding: 400 bytes against 1600, or 120000
  // against 480000 for 300 rows.
  const std::vector<Rgba> row(400, Rgba{0, 0, 0, 90});
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 400, 300);
  for (int y = 0; y < 300; ++y) {
    std::memcpy(pixbuf->get_pixels() + y * pixbuf->get_rowstride(), row.data(), 400 * 4);
  }
  const auto picture = images::pictureSurface(pixbuf);
  EXPECT_EQ(images::bytesOf(picture), images::bytesOf(pixbuf) / 4);
}

TEST(PictureSurface, ACopyForAnotherThreadHoldsThePixelsApart) {
  const auto picture =
      images::pictureSurface(pixbufOf({{0, 0, 0, 255}, {0, 0, 0, 10}, {0, 0, 0, 0}}, true));
  const std::vector<unsigned> shown = drawn(picture);
  auto bytes = [](const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
    // Pending drawing must reach memory before the data is read. Row padding is compared too:
    // three A8 pixels take a stride of four bytes.
    surface->flush();
    const unsigned char* data = surface->get_data();
    return std::vector<unsigned char>(data, data + surface->get_stride() * surface->get_height());
  };
  const std::vector<unsigned char> original = bytes(picture);

  const auto held = images::handOver(picture);
  EXPECT_EQ(held->cobj(), picture->cobj()) << "the same pixels under a wrapper of its own";
  // Set through `picture` yet expected in a copy made from `held`, since both wrap one cairo
  // surface.
  cairo_surface_set_device_scale(picture->cobj(), 2, 2);
  const auto copy = images::copyOfPixels(held);
  EXPECT_NE(copy->cobj(), picture->cobj());
  EXPECT_EQ(copy->get_format(), picture->get_format());
  EXPECT_EQ(bytes(copy), original);
  double x = 0;
  double y = 0;
  cairo_surface_get_device_scale(copy->cobj(), &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);

  // Drawing on the copy leaves the original as it was.
  auto cr = Cairo::Context::create(copy);
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->paint();
  EXPECT_NE(bytes(copy), original);
  EXPECT_EQ(bytes(picture), original);
  // At scale 2 the three pixels would be painted at half their width, and drawn() would not match
  // `shown`, which was taken at scale 1.
  cairo_surface_set_device_scale(picture->cobj(), 1, 1);
  EXPECT_EQ(drawn(picture), shown);
}

}  // namespace
