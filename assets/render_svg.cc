// Renders an SVG file to a PNG of a given size, so that the shipped pictures can be drawn from
// their sources at build time: render_svg [--symbolic] <in.svg> <out.png> <width> <height>.
//
// With --symbolic the PNG is a symbolic icon as the toolkit reads one: black, with the drawing's
// coverage as its alpha, so the theme's colour takes its place and no SVG reader is loaded at
// run time to show it.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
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

// Keeps only the coverage: black at every pixel's alpha.
void makeSymbolic(cairo_surface_t* surface) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) row[x] &= 0xFF000000u;
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

int main(int argc, char** argv) {
  const bool symbolic = argc > 1 && std::string_view(argv[1]) == "--symbolic";
  if (symbolic) {
    --argc;
    ++argv;
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: render_svg [--symbolic] <in.svg> <out.png> <width> <height>\n");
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
  if (symbolic) makeSymbolic(surface.get());

  const cairo_status_t written = cairo_surface_write_to_png(surface.get(), output);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::remove(output);
    return fail(output, cairo_status_to_string(written));
  }
  return 0;
}
