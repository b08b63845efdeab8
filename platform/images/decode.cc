#include "images/decode.h"

#include "images/picture_error.h"
#include "images/plain_png.h"

#include <cmath>
#include <string>

namespace images {
namespace {

// Chooses the decoded size once the header is read, so formats that can decode smaller (JPEG)
// never build the full-size picture.
void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  const auto& request = *static_cast<const PictureSize*>(data);
  const Size size = decodeSizeFor(request, {.width = width, .height = height});
  if (size.width != width || size.height != height) {
    gdk_pixbuf_loader_set_size(loader, size.width, size.height);
  }
}

}  // namespace

Size decodeSizeFor(const PictureSize& request, Size natural) {
  Size size = decodedSize(request, natural);
  const double pixels = double(size.width) * size.height;
  if (pixels > double(kMostPixels)) {
    const double shrink = std::sqrt(double(kMostPixels) / pixels);
    size = decodedSize(PictureSize::within(int(size.width * shrink), int(size.height * shrink)),
                       natural);
  }
  return size;
}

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
  if (bytes.empty()) throw failure(nullptr);
  if (PixbufHandle plain = decodePlainPng(bytes, request)) return plain;

  std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new(),
                                                                     &g_object_unref);
  PictureSize wanted = request;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(sizePrepared), &wanted);
  GError* error = nullptr;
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
