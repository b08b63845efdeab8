#include "shimmer_load_widget.h"

#include "app/helper/device_helper.h"
#include "state/translated.h"

namespace crayonia {
namespace {

int columnsForWindow() {
  return DeviceHelper::isMobile() ? 2 : 3;
}

}  // namespace

ShimmerLoadWidget::ShimmerLoadWidget() : widgets::Shimmer(8, columnsForWindow()) {
  state::translateName(*this, "loading", false);
}

// The placeholder fills the space it is given, so every change of the window's size reaches it
// here, while it shows.
void ShimmerLoadWidget::on_size_allocate(Gtk::Allocation& allocation) {
  setColumns(columnsForWindow());
  widgets::Shimmer::on_size_allocate(allocation);
}

}  // namespace crayonia
