// Pictures, loaders and results shared by the picture tests.
#pragma once

#include "images/picture_error.h"
#include "images/picture_loader.h"
#include "pictures.h"

#include <gdkmm/pixbuf.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace picture_testing {

// PNG bytes of a picture whose left half is `left` and right half `right` (0xRRGGBB).
std::string pngBytes(int width, int height, unsigned left = 0xff0000, unsigned right = 0x0000ff);

// The picture of `png` written as `format` ("jpeg", "bmp", "ico", "tiff").
std::string reencoded(const std::string& png, const char* format);

// A PNG file that claims `width` x `height` pixels, with a few bytes of image data: what
// decompression bombs look like before they are decoded.
std::string pngClaiming(std::uint32_t width, std::uint32_t height);

// 0xAARRGGBB of a pixel as stored (premultiplied; a transparent pixel is 0).
using testing_support::pixelAt;

constexpr unsigned kRed = 0xffff0000;
constexpr unsigned kBlue = 0xff0000ff;

using testing_support::snapshot;

// A loader of its own over a fresh cache directory, unless one is given.
std::shared_ptr<images::PictureLoader> makeLoader(std::size_t fetchesAtOnce = 4,
                                                  std::string directory = {},
                                                  std::uintmax_t diskBytes = 64 << 20,
                                                  std::size_t memoryBytes = 64 << 20);

struct Loaded {
  bool done = false;
  Cairo::RefPtr<Cairo::ImageSurface> picture;
  std::string failure;
  std::optional<images::PictureError::Reason> reason;
};

// Starts load() and hands back where its result will be.
std::shared_ptr<Loaded> startLoad(std::shared_ptr<images::PictureLoader> loader,
                                  std::string address, images::PictureSize size,
                                  images::Priority priority = images::Priority::Normal);
// load() to its end.
Loaded loadNow(std::shared_ptr<images::PictureLoader> loader, std::string address,
               images::PictureSize size = images::PictureSize::natural());

}  // namespace picture_testing
