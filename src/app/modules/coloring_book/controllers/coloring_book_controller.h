#pragma once

#include "state/controller.h"

namespace crayonia {

class ColoringBookController : public state::Controller {};

}  // namespace crayonia
