#include "search_controller.h"

#include "app/data/enums/locale_enum.h"
#include "async/spawn.h"

#include <glib.h>

#include <coroutine>

namespace crayonia {
namespace {

// Resumes the awaiting coroutine once the event being handled now is done, before the main
// loop handles the next input event (input comes at the default priority).
struct AfterThisEvent {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine) const {
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
          std::coroutine_handle<>::from_address(data).resume();
          return G_SOURCE_REMOVE;
        },
        coroutine.address(), nullptr);
  }
  void await_resume() const noexcept {}
};

}  // namespace

SearchController::SearchController() : PagedFeedController("coloring_images/search", "_loadMore") {}

void SearchController::onInit() {
  listenToScrolling();
}

void SearchController::onSearchChanged() {
  // The new text's paging state comes first: clearing the list below shrinks the grid, whose
  // scroll position snaps back and asks for a further page at once. That call must find the
  // first page of the new text due (isLoading), not the page count of the earlier text.
  ++generation_;  // answers still on their way for the earlier text are dropped from now on
  page = 1;
  totalPages = 1;
  hasMore = true;
  // A further page of the earlier text may still be running; it no longer counts for this
  // text, and when it ends it leaves this flag alone.
  isLoadingMore.set(false);
  isLoading.set(true);
  images.clear();
  async::spawn(searchOnceTheEditEnds());
}

async::Task<void> SearchController::searchOnceTheEditEnds() {
  auto self = shared<SearchController>();
  const std::uint64_t change = generation_;
  // GTK changes the text twice for a key that replaces a selection (the deletion, then the
  // insertion); only the last change of one edit searches.
  co_await AfterThisEvent{};
  if (change != generation_) co_return;  // the later change has its own search
  co_await getSearchImages();
}

std::string SearchController::pageAddress() const {
  return plainBaseUrl() + endpoint;
}

net::Query SearchController::pageQuery() const {
  return {{"page", std::to_string(page)}, {"q", searchInput->get_text()}};
}

}  // namespace crayonia
