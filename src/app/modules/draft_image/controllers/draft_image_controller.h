#pragma once

#include "app/data/models/draft_summary.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/draft_picture_loader.h"
#include "async/task.h"
#include "state/controller.h"
#include "state/observable.h"
#include "state/observable_list.h"
#include "ui_engine/host.h"

#include <sigc++/connection.h>

#include <cstdint>
#include <memory>

namespace crayonia {

// The drafts of the Draft tab, listed without their pictures, which the tiles ask `pictures`
// for as they show. The list is loaded when the controller starts, again whenever the
// application comes back to the foreground, on a refresh and after every save of a draft; a
// deleted draft leaves it at once.
class DraftImageController : public state::Controller {
 public:
  DraftImageController();
  ~DraftImageController() override;

  // Starts observing the application's lifecycle and the store, and loads the list.
  void onInit() override;
  void onClose() override;

  // Loads the list from the store. Loads may overlap: the store runs them in the order they
  // started, so the last one started is the last to land. A failure is logged and leaves the
  // list as it was.
  async::Task<void> getAllDraftImages();
  // Asks whether to delete draft `id`; "Yes" deletes it.
  void deleteDraftImage(std::int64_t id);
  // Deletes draft `id` and says so; a failure is logged and shown.
  async::Task<void> confirmDeletion(std::int64_t id);
  // Opens draft `id` in the paint screen over the current screen, to go on colouring it; a
  // save there updates the same draft. Another request while one opens is ignored.
  async::Task<void> openDraftImage(std::int64_t id);

  void onResumed();
  void onInactive();
  void onHidden();
  void onPaused();
  void onDetached();

  // True while a load runs.
  state::Observable<bool> isLoading{false};
  // False until the first load has ended. The screen shows its placeholder only until then,
  // so a reload keeps the grid on screen and swaps the list when it comes.
  state::Observable<bool> hasLoaded{false};
  state::ObservableList<DraftSummary> draftImages;
  const std::shared_ptr<DraftPictureLoader> pictures;

 private:
  void lifecycleChanged(ui_engine::LifecycleState state);
  void storeChanged(const DraftChange& change);
  void removeFromList(std::int64_t id);

  int loads_ = 0;
  bool opening_ = false;
  sigc::connection lifecycle_;
  sigc::connection storeChanges_;
};

}  // namespace crayonia
