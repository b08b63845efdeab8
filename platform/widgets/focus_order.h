// Tab and Shift+Tab through a container's children in an order of one's own, where the
// toolkit's order by position is not the one a person reads (children laid over others).
#pragma once

#include <gtkmm/container.h>

#include <vector>

namespace widgets {

// `children` (inside `container`, each living as long as it) take the focus in this order on
// Tab and in the reverse order on Shift+Tab; arrow keys keep the toolkit's own moves.
void setFocusOrder(Gtk::Container& container, std::vector<Gtk::Widget*> children);

}  // namespace widgets
