#pragma once

#include "state/controller.h"

namespace crayonia {

class BookDetailController : public state::Controller {};

}  // namespace crayonia
