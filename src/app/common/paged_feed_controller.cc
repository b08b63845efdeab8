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

net::Query PagedFeedController::pageQuery() const {
  return {{"page", std::to_string(page)}};
}

void PagedFeedController::appendPage(const nlohmann::json& body) {
  appendRecords(listMember(body, "coloring_images"));
}

async::Task<void> PagedFeedController::loadFirstPage(std::string operation) {
  auto self = shared<PagedFeedController>();
  const std::uint64_t started = generation();
  isLoading.set(true);
  try {
    const bool online = co_await checkNetwork();
    if (online && page <= totalPages && started == generation()) {
      const nlohmann::json body =
          co_await catalogueRequest(*httpClient, pageAddress(), pageQuery(), operation);
      if (started != generation()) co_return;  // a newer load owns the list and the flag
      totalPages = readTotalPages(body);
      appendPage(body);
    }
  } catch (const std::exception& failure) {
    logFailure(operation, failure.what());
  }
  if (started == generation()) isLoading.set(false);
}

async::Task<void> PagedFeedController::loadMore() {
  if (!hasMore || isLoading.get() || isLoadingMore.get()) co_return;
  auto self = shared<PagedFeedController>();
  const std::uint64_t started = generation();
  isLoadingMore.set(true);
  ++page;
  try {
    const bool online = co_await checkNetwork();
    if (online && page <= totalPages && started == generation()) {
      const nlohmann::json body =
          co_await catalogueRequest(*httpClient, pageAddress(), pageQuery(), loadMoreOperation_);
      if (started == generation()) {
        appendPage(body);
        if (page >= totalPages) hasMore = false;
      }
    }
  } catch (const std::exception& failure) {
    logFailure(loadMoreOperation_, failure.what());
  }
  // After a start-over the flag belongs to the new list, which may be loading a page of its own.
  if (started == generation()) isLoadingMore.set(false);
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
