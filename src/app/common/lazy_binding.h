#pragma once

#include "state/app_root.h"
#include "state/route.h"

namespace crayonia {

// A binding that registers its controllers lazily: each is made at its first lookup.
template <typename... Controllers>
class LazyBinding : public state::Binding {
 public:
  void dependencies() override {
    auto& locator = state::AppRoot::current().locator();
    (locator.lazyPut<Controllers>(), ...);
  }
};

}  // namespace crayonia
