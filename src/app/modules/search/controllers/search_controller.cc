#include "search_controller.h"

#include "app/data/enums/locale_enum.h"
#include "async/delay.h"
#include "async/spawn.h"

namespace crayonia {

SearchController::SearchController() : PagedFeedController("coloring_images/search", "_loadMore") {}

void SearchController::onInit() {
  listenToScrolling();
}

// Answers still on their way for the earlier text must not reach the new list.
void SearchController::onSearchChanged() {
  foundNothing.set(false);
  startOver();
  async::spawn(searchOnceTheEditEnds());
}

async::Task<void> SearchController::searchOnceTheEditEnds() {
  auto self = shared<SearchController>();
  const std::uint64_t change = generation();
  // GTK changes the text twice for a key that replaces a selection (the deletion, then the
  // insertion); only the last change of one edit searches.
  co_await async::afterThisEvent();
  if (change != generation()) co_return;  // the later change has its own search
  co_await getSearchImages();
}

std::string SearchController::pageAddress() const {
  return plainBaseUrl() + endpoint;
}

void SearchController::firstPageAnswered() {
  foundNothing.set(images.empty());
}

net::Query SearchController::pageQuery() const {
  return {{"page", std::to_string(page)}, {"q", searchInput->get_text()}};
}

}  // namespace crayonia
