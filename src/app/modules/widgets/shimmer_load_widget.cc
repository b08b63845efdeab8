#include "shimmer_load_widget.h"

#include "app/helper/device_helper.h"

namespace crayonia {

// The column count is taken when the placeholder is made, so it follows the window's size.
ShimmerLoadWidget::ShimmerLoadWidget() : widgets::Shimmer(8, DeviceHelper::isMobile() ? 2 : 3) {}

}  // namespace crayonia
