/*
 * Gives the shared paged feed its coloring_images endpoint and address, and leaves the loading of
 * a first page to loadFirstPage().
 */
#include "newest_image_controller.h"

#include "app/data/enums/locale_enum.h"

namespace crayonia {

NewestImageController::NewestImageController()
    : PagedFeedController("coloring_images", "getNewestImagePagination") {}

async::Task<void> NewestImageController::getNewestImage() {
  return loadFirstPage("getNewestImagePagination");
}

std::string NewestImageController::pageAddress() const {
  return plainBaseUrl() + endpoint;
}

}  // namespace crayonia
