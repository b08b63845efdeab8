/*
 * Ties SearchController to the shared LazyBinding template, adding nothing itself.
 */
#pragma once

#include "app/common/lazy_binding.h"
#include "app/modules/search/controllers/search_controller.h"

namespace crayonia {

class SearchBinding : public LazyBinding<SearchController> {};

}  // namespace crayonia
