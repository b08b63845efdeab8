/*
 * An empty controller type, with nothing beyond its state::Controller base.
 */
#pragma once

#include "state/controller.h"

namespace crayonia {

class SettingController : public state::Controller {};

}  // namespace crayonia
