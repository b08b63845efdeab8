#include "paint_opener.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/helper/drawing_codec.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/draft_picture_loader.h"
#include "async/worker.h"
#include "images/decode.h"
#include "images/picture_surface.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <glibmm/main.h>

#include <chrono>
#include <string_view>

namespace crayonia {
namespace {

// How long opening may take before the busy indicator shows.
constexpr std::chrono::milliseconds kQuietOpen{200};

// A stored draft made ready on a worker thread: its drawing on its line art, or else its picture.
struct Decoded {
  std::optional<widgets::CanvasHistory> history;
  images::SurfaceHandle lineArt;
  images::SurfaceHandle standIn;  // the picture, shown while the drawing's strokes are painted
  std::shared_ptr<const DraftImage::Bytes> lineArtPng;
  images::PixbufHandle picture;
  std::string drawingProblem;  // why a stored drawing does not open
  std::string pictureProblem;  // why the picture does not
};

void openDrawing(DraftForPainting& stored, Decoded& decoded) {
  if (!stored.drawing) return;
  try {
    if (!stored.lineArt) throw DrawingFormatError("its line art is not stored", false);
    StoredDrawing drawing = DrawingCodec::decode(*stored.drawing);
    images::PixbufHandle pixels = images::decodePicture(
        std::string_view(reinterpret_cast<const char*>(stored.lineArt->data()),
                         stored.lineArt->size()),
        images::PictureSize::natural(), "its line art");
    if (gdk_pixbuf_get_width(pixels.get()) != drawing.width ||
        gdk_pixbuf_get_height(pixels.get()) != drawing.height) {
      throw DrawingFormatError("it was drawn on a line art of another size", false);
    }
    decoded.lineArt = images::surfaceFromPixbuf(pixels.get());
    decoded.lineArtPng = std::make_shared<const DraftImage::Bytes>(std::move(*stored.lineArt));
    decoded.history = std::move(drawing.history);
  } catch (const std::exception& failure) {
    decoded.drawingProblem = failure.what();
  }
}

Decoded decode(DraftForPainting stored) {
  Decoded decoded;
  openDrawing(stored, decoded);
  if (!stored.imageText) {
    decoded.pictureProblem = "it holds no picture";
    return decoded;
  }
  try {
    decoded.picture = DraftPictureLoader::decodeText(std::move(*stored.imageText),
                                                     images::PictureSize::natural());
    if (decoded.history) {
      decoded.standIn = images::surfaceFromPixbuf(decoded.picture.get());
      decoded.picture.reset();
    }
  } catch (const std::exception& failure) {
    // A drawing that opens needs no picture.
    decoded.pictureProblem = failure.what();
  }
  return decoded;
}

}  // namespace

async::Task<std::optional<PaintOpener::Start>> PaintOpener::fromDraft(std::int64_t id) {
  std::optional<DraftForPainting> stored =
      co_await DraftImageProvider::db().getDraftForPainting(id);
  if (!stored) co_return std::nullopt;
  Decoded decoded = co_await async::onWorker(
      [stored = std::move(*stored)]() mutable { return decode(std::move(stored)); });
  const std::string draft = "draft " + std::to_string(id);
  if (!decoded.drawingProblem.empty()) {
    devlog::error("PaintOpener", "openDraft - error: " + draft + ": " + decoded.drawingProblem);
  }
  if (decoded.history) {
    // Wrapped here, on the UI thread, where the picture now belongs.
    Cairo::RefPtr<Cairo::ImageSurface> lineArt(
        new Cairo::ImageSurface(decoded.lineArt.release(), true));
    Cairo::RefPtr<Cairo::ImageSurface> standIn;
    if (decoded.standIn)
      standIn = Cairo::RefPtr<Cairo::ImageSurface>(
          new Cairo::ImageSurface(decoded.standIn.release(), true));
    co_return Start{PaintSession::reopen(id, std::move(lineArt), std::move(decoded.lineArtPng),
                                         std::move(*decoded.history)),
                    PaintPicture{.address = {}, .image = {}, .draft = true, .standIn = standIn}};
  }
  if (!decoded.picture) {
    throw DraftRecordError(draft + " cannot be opened: " + decoded.pictureProblem);
  }
  co_return Start{
      PaintSession::create(id),
      PaintPicture{
          .address = {}, .image = Glib::wrap(decoded.picture.release(), false), .draft = true}};
}

async::Task<void> PaintOpener::openPicture(ColoringImage image) {
  if (image.coloringUrl.empty()) {
    AppSnackBarUtil::customSnackBar(state::tr("coloringNotFound"), AppSnackBarUtil::kInfoIcon,
                                    AppSnackBarUtil::blueAccent());
    co_return;
  }
  if (!state::AppRoot::exists()) co_return;
  const state::RouteId from = state::AppRoot::current().navigator().currentRoute();
  sigc::connection showBusy = Glib::signal_timeout().connect(
      [] {
        if (state::AppRoot::exists()) state::AppRoot::current().loading().present();
        return false;
      },
      kQuietOpen.count());
  std::optional<Start> start;
  bool unknown = false;
  try {
    start = co_await fromDraft(image.id);
  } catch (const DraftRecordError& failure) {
    // Nothing of it can be shown: the picture opens afresh, and a save puts a draft in its place.
    devlog::error("PaintOpener", std::string("openPicture - error: ") + failure.what());
  } catch (const std::exception& failure) {
    devlog::error("PaintOpener", std::string("openPicture - error: ") + failure.what());
    unknown = true;
  }
  showBusy.disconnect();
  if (!state::AppRoot::exists()) co_return;
  auto& root = state::AppRoot::current();
  root.loading().dismiss();
  // A draft that may be there is never opened blank, where a save would replace it.
  if (unknown) {
    AppSnackBarUtil::errorSnackBar(state::tr("openDraftFail"));
    co_return;
  }
  // The user went elsewhere meanwhile, or a second tap came: that screen stays.
  if (root.navigator().currentRoute() != from) co_return;
  if (!start) {
    start = Start{PaintSession::create(image.id),
                  PaintPicture{.address = image.coloringUrl, .image = {}, .draft = false}};
  }
  // Above the screen it was opened from, which is there as it was when the picture is left.
  root.navigator().push(
      [start = std::move(*start)] {
        return std::make_unique<PaintWidget>(start.session, start.picture);
      },
      "paint");
}

}  // namespace crayonia
