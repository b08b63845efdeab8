#pragma once

#include "app/common/book_feed_controller.h"

namespace crayonia {

// The pictures of one book.
class BookDetailController : public BookFeedController {
 public:
  BookDetailController() : BookFeedController("coloring_books") {}

 protected:
  std::string pageAddress() const override;
  void appendPage(const nlohmann::json& body) override;
};

}  // namespace crayonia
