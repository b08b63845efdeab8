/*
 * Ties NewestImageController to the shared LazyBinding template, adding nothing itself.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"

namespace crayonia {

class NewestImageBinding : public LazyBinding<NewestImageController> {};

}  // namespace crayonia
