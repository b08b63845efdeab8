/*
 * Gives the shared paged feed the coloring_images/popular endpoint and its address, and leaves
 * first-page loading to loadFirstPage().
 */
#include "popular_image_controller.h"

#include "app/data/enums/locale_enum.h"

namespace crayonia {

PopularImageController::PopularImageController()
    : PagedFeedController("coloring_images/popular", "_loadMore") {}

async::Task<void> PopularImageController::getPopularImages() {
  return loadFirstPage("getPopularImages");
}

std::string PopularImageController::pageAddress() const {
  return plainBaseUrl() + endpoint;
}

}  // namespace crayonia
