#pragma once

#include "state/controller.h"

namespace crayonia {

class NewestImageController : public state::Controller {};

}  // namespace crayonia
