#pragma once

#include "app/common/paged_feed_controller.h"
#include "state/route.h"

#include <cstdint>

namespace crayonia {

// The pages of one book, named by the `book_id` argument of the route that opened it.
class BookFeedController : public PagedFeedController {
 public:
  async::Task<void> getColoringImageBook() { return loadFirstPage("getColoringImageBook"); }

 protected:
  explicit BookFeedController(std::string endpoint);
  async::Task<void> firstPage() override { return getColoringImageBook(); }
  // Read anew at each request, from the arguments of this controller's own route (not of
  // whatever route is on top by the time a request starts).
  std::int64_t bookId() const;

 private:
  state::RouteArguments arguments_;
};

}  // namespace crayonia
