/*
 * Ties BookDetailController to LazyBinding and adds nothing of its own.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/book_detail/controllers/book_detail_controller.h"

namespace crayonia {

class BookDetailBinding : public LazyBinding<BookDetailController> {};

}  // namespace crayonia
