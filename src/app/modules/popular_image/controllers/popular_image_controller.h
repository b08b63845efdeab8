#pragma once

#include "state/controller.h"

namespace crayonia {

class PopularImageController : public state::Controller {};

}  // namespace crayonia
