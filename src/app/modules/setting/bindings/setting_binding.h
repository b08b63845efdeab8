/*
 * Gives SettingController its own LazyBinding type, adding nothing to it.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/setting/controllers/setting_controller.h"

namespace crayonia {

class SettingBinding : public LazyBinding<SettingController> {};

}  // namespace crayonia
