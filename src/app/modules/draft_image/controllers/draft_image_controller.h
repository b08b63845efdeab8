#pragma once

#include "state/controller.h"

namespace crayonia {

class DraftImageController : public state::Controller {};

}  // namespace crayonia
