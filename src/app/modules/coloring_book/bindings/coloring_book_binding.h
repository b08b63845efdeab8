/*
 * Ties ColoringBookController to LazyBinding and adds nothing of its own.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"

namespace crayonia {

class ColoringBookBinding : public LazyBinding<ColoringBookController> {};

}  // namespace crayonia
