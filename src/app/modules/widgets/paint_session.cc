#include "paint_session.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/helper/drawing_codec.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "async/worker.h"
#include "images/picture_surface.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <cairomm/context.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <chrono>

namespace crayonia {
namespace {

// How long a save may take before its spinner shows.
constexpr std::chrono::milliseconds kQuietSave{200};

widgets::CanvasSettings startSettings() {
  return {.mode = widgets::DrawingMode::Draw,
          .colour = PaintSession::kStartColour,
          .strokeWidth = PaintSession::kStartWidth,
          .zoomEnabled = true,
          .minZoom = 1.0,
          .maxZoom = 5.0};
}

// A line art decoded for drawing may be alpha alone; its file keeps it black on transparent.
// Drawn from a copy of its own: the view may draw the line art meanwhile.
PaintSession::Bytes lineArtFile(const Cairo::RefPtr<Cairo::ImageSurface>& shown) {
  const Cairo::RefPtr<Cairo::ImageSurface> lineArt = images::copyOfPixels(shown);
  auto colour = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, lineArt->get_width(),
                                            lineArt->get_height());
  auto cr = Cairo::Context::create(colour);
  if (lineArt->get_format() == Cairo::FORMAT_A8) {
    cr->set_source_rgb(0, 0, 0);
    cr->mask(lineArt, 0, 0);
  } else {
    cr->set_source(lineArt, 0, 0);
    cr->paint();
  }
  return widgets::pngBytes(colour);
}

}  // namespace

struct PaintSession::Pending {
  View view;
  StoredDrawing drawing;
  bool keepDrawing = false;                    // there is a line art to keep it with
  Cairo::RefPtr<Cairo::ImageSurface> lineArt;  // handed over, to be made a file
  std::shared_ptr<const Bytes> lineArtPng;
};

struct PaintSession::Stored {
  Bytes picture;
  std::optional<DraftDrawing> drawing;
};

PaintSession::PaintSession(std::int64_t id) : id_(id), canvas_(startSettings()) {}

std::shared_ptr<PaintSession> PaintSession::create(std::int64_t id) {
  return std::shared_ptr<PaintSession>(new PaintSession(id));
}

std::shared_ptr<PaintSession> PaintSession::reopen(std::int64_t id,
                                                   Cairo::RefPtr<Cairo::ImageSurface> lineArt,
                                                   std::shared_ptr<const Bytes> lineArtPng,
                                                   widgets::CanvasHistory history) {
  std::shared_ptr<PaintSession> session = create(id);
  session->lineArt_ = std::move(lineArt);
  session->lineArtPng_ = std::move(lineArtPng);
  session->canvas_.restore(std::move(history));
  session->savedPosition_ = session->canvas_.position();
  return session;
}

void PaintSession::setLineArt(Cairo::RefPtr<Cairo::ImageSurface> lineArt) {
  if (lineArt == lineArt_) return;
  lineArt_ = std::move(lineArt);
  lineArtPng_.reset();
}

PaintSession::Pending PaintSession::prepare() {
  Pending pending;
  std::optional<View> view = view_ ? view_() : std::nullopt;
  if (view) {
    pending.view = std::move(*view);
  } else {
    const int width = lineArt_ ? lineArt_->get_width() : 1;
    const int height = lineArt_ ? lineArt_->get_height() : 1;
    pending.view.drawing = {canvas_.items(), images::handOver(lineArt_), width, height, 1.0, {}, 0};
  }
  pending.keepDrawing = bool(lineArt_);
  if (pending.keepDrawing) {
    pending.drawing = {lineArt_->get_width(), lineArt_->get_height(), canvas_.history()};
    pending.lineArtPng = lineArtPng_;
    if (!lineArtPng_) pending.lineArt = images::handOver(lineArt_);
  }
  return pending;
}

PaintSession::Stored PaintSession::encode(Pending pending) {
  Stored stored;
  stored.picture = widgets::pngBytes(
      widgets::renderSnapshot(pending.view.drawing, std::max(1, pending.view.scale)));
  if (pending.keepDrawing) {
    if (!pending.lineArtPng) {
      pending.lineArtPng = std::make_shared<const Bytes>(lineArtFile(pending.lineArt));
    }
    stored.drawing = DraftDrawing{DrawingCodec::encode(pending.drawing), pending.lineArtPng};
  }
  return stored;
}

async::Task<PaintSession::SaveOutcome> PaintSession::save() {
  const std::shared_ptr<PaintSession> self = shared_from_this();
  // A save that ends quickly shows no spinner, so nothing flickers; a slow one shows it.
  sigc::connection showLoading = Glib::signal_timeout().connect(
      [] {
        if (state::AppRoot::exists()) state::AppRoot::current().loading().present(true);
        return false;
      },
      kQuietSave.count());
  SaveOutcome outcome = SaveOutcome::Failed;
  try {
    if (!unsaved()) {
      AppSnackBarUtil::customSnackBar(state::tr("noChangeMessage"), AppSnackBarUtil::kInfoIcon,
                                      AppSnackBarUtil::blueAccent());
      outcome = SaveOutcome::NothingNew;
    } else {
      const std::uint64_t position = canvas_.position();
      // Made from the drawing itself, not read off the screen: what is saved does not depend on
      // the zoom, on what covers the screen, or on the screen being shown at all.
      const Cairo::RefPtr<Cairo::ImageSurface> lineArt = lineArt_;
      // What the worker gets is freed there: a large drawing takes a while to free too.
      Stored stored = co_await async::onWorker(
          [pending = prepare()]() mutable { return encode(std::move(pending)); });
      if (stored.drawing && lineArt_ == lineArt && !lineArtPng_) {
        lineArtPng_ = stored.drawing->lineArt;
      }
      co_await DraftImageProvider::db().insertOrUpdate(
          DraftImage(id_, std::move(stored.picture), std::nullopt, DraftImage::currentTimeText()),
          std::move(stored.drawing));
      savedPosition_ = position;
      outcome = SaveOutcome::Saved;
      saved_.emit();
      // The draft is stored; an app that closed meanwhile has nobody to tell.
      if (state::AppRoot::exists()) {
        AppSnackBarUtil::successSnackBar(state::tr("saveChangeSuccess"));
      }
    }
  } catch (const std::exception& failure) {
    devlog::error("PaintSession", std::string("saveImageToDraft - error: ") + failure.what());
    if (state::AppRoot::exists()) AppSnackBarUtil::errorSnackBar(state::tr("saveChangeFail"));
  }
  showLoading.disconnect();
  if (state::AppRoot::exists()) state::AppRoot::current().loading().dismiss();
  co_return outcome;
}

// Leaving goes back to the screen the picture was opened from, or home when it is alone.
void PaintSession::leave(bool closing) {
  if (!state::AppRoot::exists()) return;
  auto& root = state::AppRoot::current();
  if (closing) {
    closing_ = true;
    if (auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel())) window->close();
    return;
  }
  auto& navigator = root.navigator();
  if (navigator.depth() > 1) {
    navigator.pop();
  } else {
    navigator.offAndToNamed(AppPages::kHome);
  }
}

async::Task<void> PaintSession::saveAndLeave(bool closing) {
  const std::shared_ptr<PaintSession> self = shared_from_this();
  if (!state::AppRoot::exists()) co_return;
  const state::RouteId screen = state::AppRoot::current().navigator().currentRoute();
  if (co_await save() == SaveOutcome::Failed || !state::AppRoot::exists()) co_return;
  // The user may have gone elsewhere meanwhile: that screen is not left in its place.
  if (!closing && state::AppRoot::current().navigator().currentRoute() != screen) co_return;
  leave(closing);
}

}  // namespace crayonia
