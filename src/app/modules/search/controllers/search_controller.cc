#include "search_controller.h"

#include "app/data/enums/locale_enum.h"
#include "async/spawn.h"

namespace crayonia {

SearchController::SearchController() : PagedFeedController("coloring_images/search", "_loadMore") {}

void SearchController::onInit() {
  listenToScrolling();
}

void SearchController::onSearchChanged() {
  // Answers still on their way for the earlier text must not reach the new list.
  ++generation_;
  images.clear();
  page = 1;
  totalPages = 1;
  hasMore = true;
  async::spawn(getSearchImages());
}

std::string SearchController::pageAddress() const {
  return plainBaseUrl() + endpoint;
}

net::Query SearchController::pageQuery() const {
  return {{"page", std::to_string(page)}, {"q", searchInput->get_text()}};
}

}  // namespace crayonia
