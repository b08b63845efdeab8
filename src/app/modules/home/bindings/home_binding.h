#pragma once

#include "state/route.h"

namespace crayonia {

class HomeBinding : public state::Binding {
 public:
  void dependencies() override;
};

}  // namespace crayonia
