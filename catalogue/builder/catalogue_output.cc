/*
 * Prepares the catalogue directory and writes everything in it except the pictures, for which it
 * only hands out paths. The constructor must succeed first, as the other methods rely on the
 * sub-directories it makes. Failures to create or write become exceptions that name the path,
 * while the clean-up of old pictures carries on past a file it cannot remove.
 */
#include "catalogue_output.h"

#include "cairo_ptr.h"

#include <glib.h>

#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace crayonia::catalogue {
namespace {

namespace fs = std::filesystem;

// 16:10, the drawing area's shape.
constexpr int kBackgroundWidth = 1600;
constexpr int kBackgroundHeight = 1000;

constexpr const char* kPrivacyPage = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Crayonia – Privacy policy</title>
<style>
body { font-family: sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em; line-height: 1.5; }
h1, h2 { font-weight: 600; }
</style>
</head>
<body>
<h1>Privacy policy</h1>
<p>This catalogue sends pictures to the Crayonia app and keeps nothing about the people who use
it: no accounts, no names, no addresses, no tracking. Requests are answered and forgotten.</p>
<p>Your drawings and drafts stay on your computer, in Crayonia's own folders and your Pictures
folder. They are never sent here.</p>
<p>The pictures come from public-domain clip art.</p>
<h2 lang="vi">Chính sách quyền riêng tư</h2>
<p lang="vi">Danh mục này gửi tranh đến ứng dụng Crayonia và không lưu giữ gì về người dùng:
không tài khoản, không tên, không địa chỉ, không theo dõi. Bức vẽ và bản nháp của bạn chỉ nằm
trên máy tính của bạn và không bao giờ được gửi đến đây.</p>
</body>
</html>
)";

// Takes the length from the string, so the text may hold any bytes. The error message is copied
// before g_error_free releases it.
void writeText(const fs::path& path, const std::string& text) {
  GError* error = nullptr;
  if (!g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), &error)) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
  }
}

// The whole name before ".png" must be a number that fits 64 bits: "12.png" passes, while
// "12a.png", ".png" and a number too large do not. removeOtherPictures relies on this when it
// converts the name.
bool isPictureFile(const std::string& name) {
  if (!name.ends_with(".png")) return false;
  std::int64_t id = 0;
  const char* end = name.data() + name.size() - 4;
  const auto result = std::from_chars(name.data(), end, id);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

CatalogueOutput::CatalogueOutput(std::string directory) : directory_(std::move(directory)) {
  std::error_code error;
  for (const char* sub : {kPreviewsDir, kLinesDir, kStaticDir}) {
    fs::create_directories(fs::path(directory_) / sub, error);
    if (error)
      throw std::runtime_error("cannot make " + directory_ + "/" + sub + ": " + error.message());
  }
  // A missing index is not an error for fs::remove, so a first build into a new directory passes.
  fs::remove(fs::path(directory_) / kIndexFile, error);
  if (error) throw std::runtime_error("cannot remove the old index: " + error.message());
}

std::string CatalogueOutput::previewPath(std::int64_t id) const {
  return directory_ + "/" + previewFile(id);
}

std::string CatalogueOutput::linesPath(std::int64_t id) const {
  return directory_ + "/" + linesFile(id);
}

void CatalogueOutput::writeStaticFiles() const {
  // Cairo reports a failed creation through an error status instead of a null pointer, so a
  // surface that could not be made is caught by the check on the PNG write.
  SurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBackgroundWidth, kBackgroundHeight));
  CairoPtr cr(cairo_create(surface.get()));
  // Warm paper white, a touch darker towards the edges.
  cairo_pattern_t* paper = cairo_pattern_create_radial(
      kBackgroundWidth / 2.0, kBackgroundHeight / 2.0, 0, kBackgroundWidth / 2.0,
      kBackgroundHeight / 2.0, kBackgroundWidth * 0.6);
  // The gradient's radius is 1600 × 0.6 = 960 and the corners lie about 943 from the centre, so
  // the darker stop is almost reached there and the shade never flattens out before the edge.
  cairo_pattern_add_color_stop_rgb(paper, 0, 1.0, 0.996, 0.98);
  cairo_pattern_add_color_stop_rgb(paper, 1, 0.97, 0.955, 0.93);
  cairo_set_source(cr.get(), paper);
  cairo_paint(cr.get());
  // The context took its own reference in cairo_set_source; this gives up the one from creation.
  cairo_pattern_destroy(paper);
  const std::string background = directory_ + "/" + kBackgroundFile;
  if (cairo_surface_write_to_png(surface.get(), background.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + background);
  }
  writeText(fs::path(directory_) / kPrivacyFile, kPrivacyPage);
}

void CatalogueOutput::removeOtherPictures(const std::set<std::int64_t>& kept) const {
  for (const char* sub : {kPreviewsDir, kLinesDir}) {
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(directory_) / sub, error)) {
      const std::string name = entry.path().filename().string();
      // Only files this builder names; anything else someone put there stays.
      if (!isPictureFile(name)) continue;
      // stoll stops at the dot, and isPictureFile has already ruled out names that would make it
      // throw.
      if (!kept.contains(std::stoll(name))) fs::remove(entry.path(), error);
    }
  }
}

void CatalogueOutput::writeIndex(const CatalogueIndex& index) const {
  // g_file_set_contents writes a temporary file and renames it over the old one.
  writeText(fs::path(directory_) / kIndexFile, indexToJson(index).dump(1, ' ') + "\n");
}

}  // namespace crayonia::catalogue
