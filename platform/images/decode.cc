#include "images/decode.h"

#include "images/picture_error.h"
#include "images/picture_header.h"
#include "images/plain_png.h"

#include <cstdint>
#include <string>

namespace images {
namespace {

// Chooses the decoded size once the header is read, so formats that can decode smaller (JPEG)
// never build the full-size picture.
void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  const auto& request = *static_cast<const PictureSize*>(data);
  // Never larger than the picture, which is within kMostPixels: larger ones are refused first.
  const Size size = decodedSize(request, {.width = width, .height = height});
  if (size.width != width || size.height != height) {
    gdk_pixbuf_loader_set_size(loader, size.width, size.height);
  }
}

}  // namespace

PixbufHandle decodePicture(std::string_view bytes, const PictureSize& request,
                           std::string_view address) {
  auto failure = [&](GError* error) {
    std::string text = std::string(address) + " is not a picture";
    if (error) {
      text += std::string(": ") + error->message;
      g_error_free(error);
    }
    return PictureError(PictureError::Reason::NotAPicture, text);
  };
  // Told before any decoding: decoders build the whole picture before anything can shrink
  // it, and take whatever they get for one.
  PictureHeader header;
  try {
    header = readPictureHeader(bytes);
  } catch (const std::invalid_argument& refused) {
    throw PictureError(PictureError::Reason::NotAPicture,
                       std::string(address) + " is not a picture: " + refused.what());
  }
  if (std::uint64_t(header.width) * header.height > std::uint64_t(kMostPixels)) {
    throw PictureError(PictureError::Reason::NotAPicture,
                       std::string(address) +
                           " is too large a picture: " + std::to_string(header.width) + "x" +
                           std::to_string(header.height) + " pixels");
  }
  if (header.format == PictureFormat::Png) {
    if (PixbufHandle plain = decodePlainPng(bytes, request)) return plain;
  }

  GError* error = nullptr;
  std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(
      gdk_pixbuf_loader_new_with_type(header.format == PictureFormat::Png ? "png" : "jpeg", &error),
      &g_object_unref);
  if (!loader) throw failure(error);
  PictureSize wanted = request;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(sizePrepared), &wanted);
  const bool written = gdk_pixbuf_loader_write(
      loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  // Closed in every case: a loader must end its stream before it goes.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  if (!written || !closed) throw failure(error);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) throw failure(nullptr);
  return PixbufHandle(GDK_PIXBUF(g_object_ref(pixbuf)));
}

}  // namespace images
