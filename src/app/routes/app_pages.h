#pragma once

#include "state/route.h"

#include <vector>

namespace crayonia {

class AppPages {
 public:
  static constexpr const char* kHome = "/home";

  // The route table, built on first use and never changed afterwards.
  static const std::vector<state::RouteEntry>& routes();
};

}  // namespace crayonia
