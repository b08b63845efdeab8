// Renders an SVG file to a PNG of a given size, so that the shipped pictures can be drawn from
// their sources at build time: render_svg <in.svg> <out.png> <width> <height>.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct HandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};

// Larger pictures than this are a typo on the command line, not a wish.
constexpr int kMaxSide = 8192;

bool parseSide(std::string_view text, int& side) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc() && end == text.data() + text.size() && side > 0 && side <= kMaxSide;
}

int fail(const char* what, const char* detail) {
  std::fprintf(stderr, "render_svg: %s: %s\n", what, detail);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: render_svg <in.svg> <out.png> <width> <height>\n");
    return 2;
  }
  const char* input = argv[1];
  const char* output = argv[2];
  int width = 0;
  int height = 0;
  if (!parseSide(argv[3], width) || !parseSide(argv[4], height)) {
    std::fprintf(stderr,
                 "render_svg: width and height must be whole numbers from 1 to %d, not %s and %s\n",
                 kMaxSide, argv[3], argv[4]);
    return 2;
  }

  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_file(input, &error));
  if (!handle) {
    const int status = fail(input, error ? error->message : "cannot be read");
    g_clear_error(&error);
    return status;
  }

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return fail("cannot make the picture",
                cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));

  // The viewport is the whole picture: librsvg scales the document into it proportionally and
  // centres it, as its preserveAspectRatio asks (by default, centred and whole).
  const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    const int status = fail(input, error ? error->message : "cannot be rendered");
    g_clear_error(&error);
    return status;
  }
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    return fail(input, cairo_status_to_string(cairo_status(cr.get())));
  }
  cairo_surface_flush(surface.get());

  const cairo_status_t written = cairo_surface_write_to_png(surface.get(), output);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::remove(output);
    return fail(output, cairo_status_to_string(written));
  }
  return 0;
}
