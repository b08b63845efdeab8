#pragma once

#include "app/common/catalogue_controller.h"
#include "async/task.h"
#include "net/http_client.h"
#include "state/scroll_position.h"

#include <cstdint>
#include <string>

namespace crayonia {

// A catalogue list fetched one page at a time: the first page when the controller starts,
// one more on a change of the scroll position while pages remain.
class PagedFeedController : public CatalogueController {
 public:
  state::ScrollPosition scrollPosition;
  std::int64_t page = 1;
  std::int64_t totalPages = 1;
  bool hasMore = true;
  state::Observable<bool> isLoadingMore{false};

  // Loads the first page, then starts listening to the scroll position.
  void onInit() override;

  // The next page, unless none remains or a load of this list is running.
  async::Task<void> loadMore();

  void retry() override;

 protected:
  PagedFeedController(std::string endpoint, std::string loadMoreOperation);

  // This feed's first-page operation.
  virtual async::Task<void> firstPage() = 0;
  // The first-page algorithm, logging failures under `operation`.
  async::Task<void> loadFirstPage(std::string operation);
  // Where this feed's pages are; asked after the network check of each load.
  virtual std::string pageAddress() const = 0;
  virtual net::Query pageQuery() const;
  // Appends the records of one page's body.
  virtual void appendPage(const nlohmann::json& body);
  // The catalogue answered the first page of the current list, whose records are appended.
  virtual void firstPageAnswered() {}
  // Empties the list and makes its first page due; the caller then loads it. Loads that began
  // before drop their answers instead of mixing them into the new list, and leave the paging
  // state and the loading flags to the loads of the new list.
  void startOver();
  // Changes whenever the list starts over.
  std::uint64_t generation() const { return generation_; }
  // From now on every change of the scroll position asks for the next page.
  void listenToScrolling();

 private:
  static async::Task<void> start(std::shared_ptr<PagedFeedController> self);

  std::string loadMoreOperation_;
  std::uint64_t generation_ = 0;
};

// Reads pagination.total_pages, which must be an integer.
std::int64_t readTotalPages(const nlohmann::json& body);

}  // namespace crayonia
