/*
 * Ties PopularImageController to the shared LazyBinding template, adding nothing itself.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"

namespace crayonia {

class PopularImageBinding : public LazyBinding<PopularImageController> {};

}  // namespace crayonia
