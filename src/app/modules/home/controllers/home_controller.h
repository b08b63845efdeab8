#pragma once

#include "state/controller.h"

namespace crayonia {

class HomeController : public state::Controller {};

}  // namespace crayonia
