/*
 * A BookScreen that adds only its own constructor.
 */
#pragma once

#include "app/modules/widgets/book_screen.h"

namespace crayonia {

class BookDetailView : public BookScreen {
 public:
  BookDetailView();
};

}  // namespace crayonia
