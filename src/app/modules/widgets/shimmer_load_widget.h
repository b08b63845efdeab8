#pragma once

#include "widgets/shimmer.h"

namespace crayonia {

// The placeholder grid: 8 blank cards, 2 columns on a phone-sized window, else 3.
class ShimmerLoadWidget : public widgets::Shimmer {
 public:
  ShimmerLoadWidget();
};

}  // namespace crayonia
