#include "search_controller.h"

#include "app/data/enums/locale_enum.h"

namespace crayonia {

SearchController::SearchController() : PagedFeedController("coloring_images/search", "_loadMore") {}

void SearchController::onInit() {
  listenToScrolling();
}

// Answers still on their way for the earlier text must not reach the new list.
void SearchController::onSearchChanged() {
  startOver();
}

std::string SearchController::pageAddress() const {
  return plainBaseUrl() + endpoint;
}

net::Query SearchController::pageQuery() const {
  return {{"page", std::to_string(page)}, {"q", searchInput->get_text()}};
}

}  // namespace crayonia
