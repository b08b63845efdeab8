/*
 * Keeps the arguments of the route current at construction and reads the book's id from them.
 */
#include "book_feed_controller.h"

#include "state/app_root.h"

namespace crayonia {

BookFeedController::BookFeedController(std::string endpoint)
    : PagedFeedController(std::move(endpoint), "_loadMore"),
      arguments_(state::AppRoot::current().navigator().arguments()) {}

std::int64_t BookFeedController::bookId() const {
  // The order matters: `[]` on a const JSON object must not meet a missing key.
  if (!arguments_.is_object() || !arguments_.contains("book_id") ||
      !arguments_["book_id"].is_number_integer()) {
    throw std::invalid_argument("book_id is not an integer argument of the route");
  }
  return arguments_["book_id"].get<std::int64_t>();
}

}  // namespace crayonia
