#pragma once

#include "state/controller.h"

namespace crayonia {

class ColoringBookDetailController : public state::Controller {};

}  // namespace crayonia
