#pragma once

#include "widgets/shimmer.h"

namespace crayonia {

// The placeholder grid: 8 blank cards, 2 columns while the window is phone-sized, else 3.
class ShimmerLoadWidget : public widgets::Shimmer {
 public:
  ShimmerLoadWidget();

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
};

}  // namespace crayonia
