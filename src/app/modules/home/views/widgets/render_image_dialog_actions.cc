// What the rendered picture dialog does with the picture: save it to the Pictures folder,
// show where it went, print it.
#include "render_image_dialog.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/helper/print_helper.h"
#include "async/spawn.h"
#include "gallery/gallery_saver.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "url_launcher/url_launcher.h"

#include <glibmm/miscutils.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace crayonia {
namespace {

// "IMG_" and the time in microseconds since the Unix epoch.
std::string newPictureName() {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, g_get_real_time()).ptr;
  return "IMG_" + std::string(digits, end);
}

// The folder in the desktop's file manager.
async::Task<void> openFolder(std::string folder) {
  std::string failure = "nothing opened " + folder;
  try {
    std::unique_ptr<gchar, decltype(&g_free)> address(
        g_filename_to_uri(folder.c_str(), nullptr, nullptr), &g_free);
    if (!address) throw std::runtime_error("not a folder's name: " + folder);
    if (co_await url_launcher::launchUrl(address.get())) co_return;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  devlog::error("RenderImageDialog", "openFolder - error: " + failure);
  if (state::AppRoot::exists()) AppSnackBarUtil::errorSnackBar(state::tr("openFolderFail"));
}

}  // namespace

async::Task<void> RenderImageDialog::download() {
  const std::shared_ptr<bool> alive = alive_;
  ++downloads_;
  isDownloading_.set(true);
  gallery::SaveResult result;
  try {
    result = co_await gallery::saveImage(png_, newPictureName(), kAlbum);
  } catch (const std::exception& failure) {
    result = {false, {}, failure.what()};
  }
  if (!result.isSuccess) devlog::error("RenderImageDialog", "saveImage - error: " + result.error);
  // The picture is saved or not whether or not the dialog is still open; the user hears.
  if (state::AppRoot::exists()) {
    if (result.isSuccess) {
      const std::string folder = Glib::path_get_dirname(result.path);
      AppSnackBarUtil::successSnackBar(state::tr("saveImageSuccess"),
                                       state::SnackBarAction{state::tr("openFolder"), [folder] {
                                                               async::spawn(openFolder(folder));
                                                             }});
    } else {
      AppSnackBarUtil::errorSnackBar(state::tr("saveImageFail"));
    }
  }
  if (!*alive) co_return;
  // The spinner stays while any save runs.
  if (--downloads_ == 0) isDownloading_.set(false);
}

printing::PrintJob RenderImageDialog::printJob() const {
  const Cairo::RefPtr<Cairo::ImageSurface>& rendered = picture_.picture();
  if (!rendered) return {};
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(rendered->cobj(), &scaleX, &scaleY);
  // The white drawing area alone: the space around it is nothing to print.
  auto drawing = Cairo::ImageSurface::create(
      Cairo::FORMAT_ARGB32,
      std::max(1, static_cast<int>(std::ceil(drawingArea_.get_width() * scaleX))),
      std::max(1, static_cast<int>(std::ceil(drawingArea_.get_height() * scaleY))));
  cairo_surface_set_device_scale(drawing->cobj(), scaleX, scaleY);
  auto cr = Cairo::Context::create(drawing);
  cr->set_source(rendered, -drawingArea_.get_x(), -drawingArea_.get_y());
  cr->paint();
  return {drawing, state::tr("appTitle"), {}};
}

async::Task<void> RenderImageDialog::print() {
  co_await PrintHelper::print(*this, printJob(), "print");
}

}  // namespace crayonia
