/*
 * Checks the arithmetic and address rules that need no server or decoder: the size a picture is
 * decoded to, where it is placed in an area, which addresses count as web addresses, and how an
 * address becomes a cache key. Sizes and placements are tables of inputs and expected results,
 * looped over with a message that identifies the failing row. Their values are small enough to
 * redo by hand when a rule changes.
 */
#include "images/address.h"
#include "images/picture_placement.h"
#include "images/picture_size.h"

#include <gtest/gtest.h>

namespace {

using images::Layout;
using images::PictureSize;
using images::Placement;
using images::Size;

TEST(PictureSize, DecodedSizeKeepsAspectAndNeverEnlarges) {
  const Size landscape{.width = 200, .height = 100};
  struct Case {
    PictureSize request;
    Size natural;
    Size expected;
  };
  // A within box takes the smaller of the two scales and a covering box the larger, capped at 1:
  // covering 30x20 with 200x100 compares 0.15 with 0.2 and gives 40x20. A side of 0 sets no limit.
  // In the rounding rows, 30x70 over 10x10 scales by a third to 10 x 23.3, which must become 24,
  // and 1000x10 within 1x1 keeps a height of 1 rather than 0.
  const Case cases[] = {
      {PictureSize::natural(), landscape, landscape},
      {PictureSize::within(50, 50), landscape, {.width = 50, .height = 25}},
      {PictureSize::within(400, 400), landscape, landscape},
      {PictureSize::within(40, 0), landscape, {.width = 40, .height = 20}},
      {PictureSize::within(0, 10), landscape, {.width = 20, .height = 10}},
      {PictureSize::within(0, 0), landscape, landscape},
      {PictureSize::covering(50, 50), landscape, {.width = 100, .height = 50}},
      {PictureSize::covering(30, 20), landscape, {.width = 40, .height = 20}},
      {PictureSize::covering(300, 50), landscape, landscape},
      {PictureSize::covering(0, 10), landscape, {.width = 20, .height = 10}},
      // Rounding must not make a covering picture fall short of its box.
      {PictureSize::covering(10, 10), {.width = 3, .height = 7}, {.width = 3, .height = 7}},
      {PictureSize::covering(10, 10), {.width = 30, .height = 70}, {.width = 10, .height = 24}},
      {PictureSize::within(1, 1), {.width = 1000, .height = 10}, {.width = 1, .height = 1}},
  };
  for (const Case& c : cases) {
    const Size got = images::decodedSize(c.request, c.natural);
    EXPECT_EQ(got, c.expected) << c.request.key() << " of " << c.natural.width << "x"
                               << c.natural.height << " gave " << got.width << "x" << got.height;
  }
}

TEST(PictureSize, KeysTellRequestsApart) {
  const PictureSize sizes[] = {PictureSize::natural(), PictureSize::within(10, 20),
                               PictureSize::within(20, 10), PictureSize::covering(10, 20)};
  for (const auto& a : sizes) {
    // Keys must be equal exactly when the requests are. The list holds the likely collisions: a
    // box turned on its side, and the same box with another fit.
    for (const auto& b : sizes) EXPECT_EQ(a.key() == b.key(), a == b) << a.key() << " " << b.key();
  }
}

TEST(PicturePlacement, ContainCoverAndNatural) {
  struct Case {
    Layout layout;
    double pictureWidth, pictureHeight, areaWidth, areaHeight;
    Placement expected;
  };
  // Contain takes the smaller scale and Cover the larger, both enlarging if needed and centring
  // the result: 200x100 covering 100x100 stays 200 wide, so x is (100 - 200) / 2 = -50. Natural
  // only shrinks and stays at the top left, as 400x100 becoming 200x50 shows. A side of 0 gives a
  // default placement.
  const Case cases[] = {
      {Layout::Contain, 200, 100, 100, 100, {.x = 0, .y = 25, .width = 100, .height = 50}},
      {Layout::Contain, 50, 100, 100, 100, {.x = 25, .y = 0, .width = 50, .height = 100}},
      {Layout::Contain, 20, 10, 100, 100, {.x = 0, .y = 25, .width = 100, .height = 50}},
      {Layout::Cover, 200, 100, 100, 100, {.x = -50, .y = 0, .width = 200, .height = 100}},
      {Layout::Cover, 20, 10, 100, 100, {.x = -50, .y = 0, .width = 200, .height = 100}},
      {Layout::Natural, 60, 30, 200, 200, {.x = 0, .y = 0, .width = 60, .height = 30}},
      {Layout::Natural, 400, 100, 200, 200, {.x = 0, .y = 0, .width = 200, .height = 50}},
      {Layout::Natural, 100, 400, 200, 200, {.x = 0, .y = 0, .width = 50, .height = 200}},
      {Layout::Contain, 0, 10, 100, 100, {}},
      {Layout::Contain, 10, 10, 0, 100, {}},
  };
  for (const Case& c : cases) {
    const Placement got =
        images::placePicture(c.layout, c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(got, c.expected) << int(c.layout) << ": " << c.pictureWidth << "x" << c.pictureHeight
                               << " in " << c.areaWidth << "x" << c.areaHeight << " gave " << got.x
                               << "," << got.y << " " << got.width << "x" << got.height;
  }
}

TEST(PictureAddress, OnlyWebAddressesWithAHost) {
  // The scheme is matched without regard to case, and a port, a query or a bracketed IPv6 host is
  // accepted.
  for (const char* address : {"http://127.0.0.1:8080/a.png", "https://pictures.example/a/b.png?x=1",
                              "HTTPS://pictures.example/a.png", "http://[::1]/a.png"}) {
    EXPECT_TRUE(images::isWebAddress(address)) << address;
  }
  for (const char* address :
       {"", "file:///etc/passwd", "data:image/png;base64,iVBORw0KGgo=", "resource:///a/b.png",
        "/tmp/a.png", "a.png", "ftp://pictures.example/a.png", "http://", "https:///a.png",
        "not an address at all", "javascript:alert(1)", "http//pictures.example/a.png"}) {
    EXPECT_FALSE(images::isWebAddress(address)) << address;
  }
}

TEST(PictureAddress, CacheKeyIsTheSha256InHex) {
  // The well-known digest of abc pins both the hash and its lower-case hex form. Cache files are
  // named by this key, so a change to either would leave stored files unfound.
  EXPECT_EQ(images::cacheKey("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_NE(images::cacheKey("http://h/a.png"), images::cacheKey("http://h/b.png"));
}

}  // namespace
