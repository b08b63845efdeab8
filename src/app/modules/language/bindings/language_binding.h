/*
 * Ties LanguageController to the shared LazyBinding template, adding nothing itself.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/language/controllers/language_controller.h"

namespace crayonia {

class LanguageBinding : public LazyBinding<LanguageController> {};

}  // namespace crayonia
