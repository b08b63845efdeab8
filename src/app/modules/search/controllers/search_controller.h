#pragma once

#include "state/controller.h"

namespace crayonia {

class SearchController : public state::Controller {};

}  // namespace crayonia
