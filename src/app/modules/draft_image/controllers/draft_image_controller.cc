/*
 * Keeps the list of drafts in step with the store and carries out the two requests a tile can
 * make, deleting and opening. Lifecycle and store signals lead either to a full reload or to the
 * removal of one entry. The coroutines hold a shared pointer to the controller across their waits,
 * and those that go on to touch the interface first check that the application root still exists.
 * Failures are logged, and a failed deletion or opening also shows a snack bar.
 */
#include "draft_image_controller.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/modules/draft_image/views/delete_draft_dialog.h"
#include "app/modules/widgets/paint_opener.h"
#include "async/spawn.h"
#include "binding/engine_binding.h"
#include "log/developer_log.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <glibmm/main.h>

#include <chrono>

namespace crayonia {
namespace {

// How long opening a draft may take before the busy indicator shows.
constexpr std::chrono::milliseconds kQuietOpen{200};

// Closes the dialog route `route` if it is still open; never a snack bar or another route.
void closeDialog(state::RouteId route) {
  if (!state::AppRoot::exists()) return;
  auto& navigator = state::AppRoot::current().navigator();
  // Zero means that no route has been recorded yet, so there is nothing to close.
  if (route != 0 && navigator.currentRoute() == route) navigator.pop();
}

}  // namespace

DraftImageController::DraftImageController()
    : pictures(DraftPictureLoader::create(DraftImageProvider::db())) {}

// Disconnects again in case onClose has not run; a connection that is already disconnected is not
// affected.
DraftImageController::~DraftImageController() {
  lifecycle_.disconnect();
  storeChanges_.disconnect();
}

void DraftImageController::onInit() {
  // Without an attached engine there is no lifecycle to follow, and the list then relies on the
  // store's signal and on refreshes.
  if (platform::EngineBinding::attached()) {
    lifecycle_ = platform::EngineBinding::host().signalLifecycle().connect(
        sigc::mem_fun(*this, &DraftImageController::lifecycleChanged));
  }
  storeChanges_ = DraftImageProvider::db().signalChanged().connect(
      sigc::mem_fun(*this, &DraftImageController::storeChanged));
  async::spawn(getAllDraftImages());
}

void DraftImageController::onClose() {
  lifecycle_.disconnect();
  storeChanges_.disconnect();
}

// Only Resumed leads to a reload; the other states are just logged.
void DraftImageController::lifecycleChanged(ui_engine::LifecycleState state) {
  switch (state) {
    case ui_engine::LifecycleState::Resumed:
      return onResumed();
    case ui_engine::LifecycleState::Inactive:
      return onInactive();
    case ui_engine::LifecycleState::Hidden:
      return onHidden();
    case ui_engine::LifecycleState::Paused:
      return onPaused();
    case ui_engine::LifecycleState::Detached:
      return onDetached();
  }
}

void DraftImageController::onResumed() {
  devlog::info(*this, "onResumed");
  async::spawn(getAllDraftImages());
}

void DraftImageController::onInactive() {
  devlog::info(*this, "onInactive");
}

void DraftImageController::onHidden() {
  devlog::info(*this, "onHidden");
}

void DraftImageController::onPaused() {
  devlog::info(*this, "onPaused");
}

void DraftImageController::onDetached() {
  devlog::info(*this, "onDetached");
}

// A save changes a draft's picture and moves it to the front, so the list is read again; a
// deletion only takes the draft out.
void DraftImageController::storeChanged(const DraftChange& change) {
  if (change.kind == DraftChange::Kind::Deleted) {
    removeFromList(change.id);
  } else {
    async::spawn(getAllDraftImages());
  }
}

// Removes at most one entry and returns at once, since a removal shifts the indexes the loop runs
// over. An id that is not in the list is ignored, which lets storeChanged and confirmDeletion both
// call this for the same draft.
void DraftImageController::removeFromList(std::int64_t id) {
  for (std::size_t i = 0; i < draftImages.size(); ++i) {
    if (draftImages[i].id == id) return draftImages.removeAt(i);
  }
}

async::Task<void> DraftImageController::getAllDraftImages() {
  // Held across the wait, so the members used below stay alive even if every other owner lets go
  // meanwhile.
  auto self = shared<DraftImageController>();
  // Counts overlapping loads, so that isLoading turns false only with the last: when two run, the
  // first to end leaves the count at 1 and isLoading true.
  ++loads_;
  isLoading.set(true);
  try {
    std::vector<DraftSummary> drafts = co_await DraftImageProvider::db().getDraftSummaries();
    // An unchanged list leaves the tiles as they are.
    if (drafts != draftImages.items()) draftImages.assign(std::move(drafts));
  } catch (const std::exception& failure) {
    devlog::error(*this, std::string("getAllDraftImages - error: ") + failure.what());
  }
  // Set after a failure too, so the placeholder also gives way when the first load fails.
  hasLoaded.set(true);
  isLoading.set(--loads_ > 0);
}

void DraftImageController::deleteDraftImage(std::int64_t id) {
  try {
    auto& navigator = state::AppRoot::current().navigator();
    // An open question does not keep the controller alive; if it is gone by then, "Yes" closes the
    // dialog and deletes nothing.
    std::weak_ptr<DraftImageController> weak = shared<DraftImageController>();
    // Shared with the button handlers, because the id is known only once showDialog has returned;
    // they read it when clicked.
    auto route = std::make_shared<state::RouteId>(0);
    navigator.showDialog([weak, id, route] {
      auto dialog = std::make_unique<DeleteDraftDialog>();
      dialog->onNo = [route] { closeDialog(*route); };
      dialog->onYes = [weak, id, route] {
        closeDialog(*route);
        if (auto self = weak.lock()) async::spawn(self->confirmDeletion(id));
      };
      return dialog;
    });
    *route = navigator.currentRoute();
  } catch (const std::exception& failure) {
    devlog::error(*this, std::string("deleteDraftImage - error: ") + failure.what());
  }
}

async::Task<void> DraftImageController::confirmDeletion(std::int64_t id) {
  auto self = shared<DraftImageController>();
  bool deleted = false;
  try {
    co_await DraftImageProvider::db().deleteDraftImage(id);
    deleted = true;
  } catch (const std::exception& failure) {
    devlog::error(*this, std::string("deleteDraftImage - error: ") + failure.what());
  }
  // The application root may have gone during the wait, and the messages below need it.
  if (!state::AppRoot::exists()) co_return;
  if (!deleted) {
    AppSnackBarUtil::errorSnackBar(state::tr("deleteFail"));
    co_return;
  }
  // The store's notice took it out already, unless something else had deleted it first.
  removeFromList(id);
  AppSnackBarUtil::successSnackBar(state::tr("deleteMessage"));
}

async::Task<void> DraftImageController::openDraftImage(std::int64_t id) {
  if (opening_ || !state::AppRoot::exists()) co_return;
  auto self = shared<DraftImageController>();
  opening_ = true;
  // Kept to tell, after the wait, whether the same screen is still on top.
  const state::RouteId from = state::AppRoot::current().navigator().currentRoute();
  // Fires once, as the handler returns false. A draft that opens within 200 ms shows no indicator;
  // a slower one shows it until the dismissal below.
  sigc::connection showBusy = Glib::signal_timeout().connect(
      [] {
        if (state::AppRoot::exists()) state::AppRoot::current().loading().present();
        return false;
      },
      kQuietOpen.count());
  std::optional<PaintOpener::Start> start;
  try {
    start = co_await PaintOpener::fromDraft(id);
    // A missing draft takes the same path as a failed read: it is logged, `start` stays empty and
    // the failure message is shown.
    if (!start) throw DraftRecordError("there is no draft " + std::to_string(id));
  } catch (const std::exception& failure) {
    devlog::error(*this, std::string("openDraftImage - error: ") + failure.what());
  }
  // Must come before the dismissal, or the timer could present the indicator afterwards with
  // nothing left here to take it away.
  showBusy.disconnect();
  // Reset ahead of the early returns, so later requests are accepted whatever became of this one.
  opening_ = false;
  if (!state::AppRoot::exists()) co_return;
  auto& root = state::AppRoot::current();
  root.loading().dismiss();
  if (!start) {
    AppSnackBarUtil::errorSnackBar(state::tr("openDraftFail"));
    co_return;
  }
  // The user went elsewhere meanwhile: the draft does not open over that.
  if (isClosed() || root.navigator().currentRoute() != from) co_return;
  root.navigator().push(
      [start = std::move(*start)] {
        return std::make_unique<PaintWidget>(start.session, start.picture);
      },
      "paint");
}

}  // namespace crayonia
