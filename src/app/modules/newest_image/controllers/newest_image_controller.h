/*
 * Specialises the shared paged feed through two overrides.
 */
#pragma once

#include "app/common/paged_feed_controller.h"

namespace crayonia {

class NewestImageController : public PagedFeedController {
 public:
  NewestImageController();
  async::Task<void> getNewestImage();

 protected:
  // Lets the base class start the same load as the public method.
  async::Task<void> firstPage() override { return getNewestImage(); }
  std::string pageAddress() const override;
};

}  // namespace crayonia
