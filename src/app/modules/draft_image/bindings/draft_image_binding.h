/*
 * Binds the drafts controller through LazyBinding, adding nothing of its own.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"

namespace crayonia {

class DraftImageBinding : public LazyBinding<DraftImageController> {};

}  // namespace crayonia
