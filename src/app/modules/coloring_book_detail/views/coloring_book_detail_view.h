/*
 * Declares a BookScreen that needs no arguments, its setup being fixed.
 */
#pragma once

#include "app/modules/widgets/book_screen.h"

namespace crayonia {

class ColoringBookDetailView : public BookScreen {
 public:
  ColoringBookDetailView();
};

}  // namespace crayonia
