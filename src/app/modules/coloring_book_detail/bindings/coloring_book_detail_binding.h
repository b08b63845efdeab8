/*
 * Binds the book detail controller through LazyBinding, adding nothing of its own.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"

namespace crayonia {

class ColoringBookDetailBinding : public LazyBinding<ColoringBookDetailController> {};

}  // namespace crayonia
