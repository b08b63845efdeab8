// The paint screen's save, and what happens when the user leaves it or closes the window.
#include "paint_widget.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/data/models/draft_image.h"
#include "app/modules/widgets/leave_prompt.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "async/spawn.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "widgets/drawing_capture.h"

#include <glibmm/main.h>
#include <gtkmm/application.h>

#include <algorithm>
#include <chrono>

namespace crayonia {
namespace {

// How long a save may take before its spinner shows.
constexpr std::chrono::milliseconds kQuietSave{200};

}  // namespace

PaintWidget::~PaintWidget() {
  *alive_ = false;
  windowClose_.disconnect();
  releaseSession();
}

bool PaintWidget::unsaved() const {
  return controller_.changed() && controller_.revision() != savedRevision_;
}

bool PaintWidget::leave() {
  if (!controller_.changed()) {
    leaveScreen();
  } else {
    showLeavePrompt(false);
  }
  return true;
}

// A picture opened from a tab took the home screen's place; leaving it leads home, and the
// stack does not grow.
void PaintWidget::leaveScreen() {
  auto& navigator = state::AppRoot::current().navigator();
  if (navigator.depth() > 1) {
    navigator.pop();
  } else {
    navigator.offAndToNamed(AppPages::kHome);
  }
}

void PaintWidget::showLeavePrompt(bool closing) {
  auto& navigator = state::AppRoot::current().navigator();
  navigator.showDialog([this, closing, &navigator] {
    auto prompt = std::make_unique<LeavePrompt>();
    // Closes the prompt, or first a snack bar on screen.
    prompt->onCancel = [] { state::AppRoot::current().back(); };
    prompt->onDiscard = sigc::track_obj(
        [this, closing, &navigator] {
          navigator.pop();
          if (closing) {
            closeWindow();
          } else {
            leaveScreen();
          }
        },
        *this);
    prompt->onSave = sigc::track_obj(
        [this, closing, &navigator] {
          navigator.pop();
          async::spawn(saveAndLeave(closing));
        },
        *this);
    return prompt;
  });
}

async::Task<void> PaintWidget::saveImageToDraft() {
  co_await save();
}

// The picture is made from the drawing itself, not read off the screen: what is saved does
// not depend on the zoom, on what covers the screen, or on the screen being shown at all.
async::Task<bool> PaintWidget::save() {
  const std::shared_ptr<bool> alive = alive_;
  // A save that ends quickly shows no spinner, so nothing flickers; a slow one shows it.
  sigc::connection showLoading = Glib::signal_timeout().connect(
      [] {
        state::AppRoot::current().loading().present(true);
        return false;
      },
      kQuietSave.count());
  bool saved = false;
  try {
    if (!controller_.changed()) {
      AppSnackBarUtil::customSnackBar(state::tr("noChangeMessage"), AppSnackBarUtil::kInfoIcon,
                                      AppSnackBarUtil::blueAccent());
    } else {
      const std::uint64_t revision = controller_.revision();
      const std::int64_t id = id_;
      std::vector<std::uint8_t> picture =
          co_await widgets::capturePng(canvas_.snapshot(), std::max(1, get_scale_factor()));
      co_await DraftImageProvider::db().insertOrUpdate(
          DraftImage(id, std::move(picture), std::nullopt, DraftImage::currentTimeText()));
      saved = true;
      if (*alive) {
        savedRevision_ = revision;
        holdSessionWhileUnsaved();
      }
      // The draft is stored; an app that closed meanwhile has nobody to tell.
      if (state::AppRoot::exists()) {
        AppSnackBarUtil::successSnackBar(state::tr("saveChangeSuccess"));
      }
    }
  } catch (const std::exception& failure) {
    devlog::error("PaintWidget", std::string("saveImageToDraft - error: ") + failure.what());
    if (state::AppRoot::exists()) AppSnackBarUtil::errorSnackBar(state::tr("saveChangeFail"));
  }
  showLoading.disconnect();
  if (state::AppRoot::exists()) state::AppRoot::current().loading().dismiss();
  co_return saved;
}

// A failed save keeps the screen open, so nothing is lost.
async::Task<void> PaintWidget::saveAndLeave(bool closing) {
  const std::shared_ptr<bool> alive = alive_;
  const bool saved = co_await save();
  if (!saved || !*alive) co_return;
  if (closing) {
    closeWindow();
  } else {
    leaveScreen();
  }
}

void PaintWidget::watchWindow() {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window == watchedWindow_) return;
  windowClose_.disconnect();
  releaseSession();
  watchedWindow_ = window;
  if (!window) return;
  windowClose_ =
      window->signal_delete_event().connect([this](GdkEventAny*) { return onWindowClose(); });
  holdSessionWhileUnsaved();
}

// Returns true to keep the window open.
bool PaintWidget::onWindowClose() {
  if (closing_ || !unsaved()) return false;
  auto& navigator = state::AppRoot::current().navigator();
  if (!navigator.topIsDialog() || !dynamic_cast<LeavePrompt*>(navigator.currentWidget())) {
    showLeavePrompt(true);
  }
  if (watchedWindow_) watchedWindow_->present();
  return true;
}

void PaintWidget::closeWindow() {
  closing_ = true;
  if (watchedWindow_) watchedWindow_->close();
}

void PaintWidget::holdSessionWhileUnsaved() {
  if (!unsaved()) return releaseSession();
  auto application =
      watchedWindow_ ? watchedWindow_->get_application() : Glib::RefPtr<Gtk::Application>();
  if (application && !sessionHold_) {
    sessionHold_ = application->inhibit(*watchedWindow_, Gtk::APPLICATION_INHIBIT_LOGOUT,
                                        state::tr("unsavedDrawing"));
  }
}

void PaintWidget::releaseSession() {
  if (!sessionHold_) return;
  if (auto application = watchedWindow_->get_application()) application->uninhibit(sessionHold_);
  sessionHold_ = 0;
}

}  // namespace crayonia
