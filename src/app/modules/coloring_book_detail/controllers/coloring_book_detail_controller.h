#pragma once

#include "app/common/book_feed_controller.h"

namespace crayonia {

// The content of one book: its sub-books, or else its pictures, in the current language.
class ColoringBookDetailController : public BookFeedController {
 public:
  ColoringBookDetailController() : BookFeedController("coloring_books") {}

 protected:
  std::string pageAddress() const override;
  void appendPage(const nlohmann::json& body) override;
};

}  // namespace crayonia
