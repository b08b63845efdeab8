#include "paged_feed_controller.h"

#include "async/spawn.h"

namespace crayonia {

PagedFeedController::PagedFeedController(std::string endpoint, std::string loadMoreOperation)
    : CatalogueController(std::move(endpoint)), loadMoreOperation_(std::move(loadMoreOperation)) {}

void PagedFeedController::onInit() {
  async::spawn(start(shared<PagedFeedController>()));
}

async::Task<void> PagedFeedController::start(std::shared_ptr<PagedFeedController> self) {
  co_await self->firstPage();
  self->listenToScrolling();
}

void PagedFeedController::listenToScrolling() {
  // The scroll position belongs to this controller, so the listener cannot outlive it.
  scrollPosition.addListener([this] { async::spawn(loadMore()); });
}

void PagedFeedController::retry() {
  if (isLoading.get()) return;
  startOver();
  async::spawn(firstPage());
}

// The new list's paging state comes first: clearing the list shrinks its grid, whose scroll
// position snaps back and asks for a further page at once. That call must find the first page
// due, not the page count of the list before.
void PagedFeedController::startOver() {
  ++generation_;
  page = 1;
  totalPages = 1;
  hasMore = true;
  isLoadingMore.set(false);
  isLoading.set(true);
  images.clear();
}

net::Query PagedFeedController::pageQuery() const {
  return {{"page", std::to_string(page)}};
}

void PagedFeedController::appendPage(const nlohmann::json& body) {
  appendRecords(listMember(body, "coloring_images"));
}

async::Task<void> PagedFeedController::loadFirstPage(std::string operation) {
  auto self = shared<PagedFeedController>();
  const std::uint64_t started = generation_;
  isLoading.set(true);
  unreachable.set(false);
  bool failedToReach = false;
  try {
    const bool online = co_await checkNetwork();
    failedToReach = !online;
    if (online && page <= totalPages && started == generation_) {
      const nlohmann::json body =
          co_await catalogueRequest(*httpClient, pageAddress(), pageQuery(), operation);
      if (started != generation_) co_return;  // a newer load owns the list and the flags
      totalPages = readTotalPages(body);
      appendPage(body);
    }
  } catch (const std::exception& failure) {
    logFailure(operation, failure.what());
    failedToReach = net::cannotReach(failure);
  }
  if (started != generation_) co_return;
  unreachable.set(failedToReach);
  isLoading.set(false);
}

async::Task<void> PagedFeedController::loadMore() {
  if (!hasMore || isLoading.get() || isLoadingMore.get()) co_return;
  auto self = shared<PagedFeedController>();
  const std::uint64_t started = generation_;
  isLoadingMore.set(true);
  ++page;
  bool answered = false;
  try {
    const bool online = co_await checkNetwork();
    if (online && page <= totalPages && started == generation_) {
      const nlohmann::json body =
          co_await catalogueRequest(*httpClient, pageAddress(), pageQuery(), loadMoreOperation_);
      answered = true;
      if (started == generation_) {
        appendPage(body);
        if (page >= totalPages) hasMore = false;
      }
    }
  } catch (const std::exception& failure) {
    logFailure(loadMoreOperation_, failure.what());
  }
  if (started != generation()) co_return;  // the flags and the page belong to the new list
  // A page that did not come (offline, a failed request) is asked for again by the next
  // scroll; skipping it would lose its pictures for good.
  if (!answered) --page;
  isLoadingMore.set(false);
}

std::int64_t readTotalPages(const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("pagination") || !body["pagination"].is_object()) {
    throw RecordError("pagination is missing from the answer");
  }
  const nlohmann::json& pagination = body["pagination"];
  if (!pagination.contains("total_pages") || !pagination["total_pages"].is_number_integer()) {
    throw RecordError("pagination.total_pages is not an integer");
  }
  return pagination["total_pages"].get<std::int64_t>();
}

}  // namespace crayonia
