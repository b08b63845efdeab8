#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"

namespace crayonia {

// The home route holds the four tabs, so it registers their controllers too; each is made
// when its tab is first shown.
class HomeBinding
    : public LazyBinding<HomeController, NewestImageController, PopularImageController,
                         ColoringBookController, DraftImageController> {};

}  // namespace crayonia
