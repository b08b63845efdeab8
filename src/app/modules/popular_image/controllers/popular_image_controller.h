/*
 * Specialises the shared paged feed through two overrides.
 */
#pragma once

#include "app/common/paged_feed_controller.h"

namespace crayonia {

class PopularImageController : public PagedFeedController {
 public:
  PopularImageController();
  async::Task<void> getPopularImages();

 protected:
  // Routes the base class's first-page request to the public method.
  async::Task<void> firstPage() override { return getPopularImages(); }
  std::string pageAddress() const override;
};

}  // namespace crayonia
