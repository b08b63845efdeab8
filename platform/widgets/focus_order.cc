#include "focus_order.h"

#include <algorithm>

namespace widgets {

void setFocusOrder(Gtk::Container& container, std::vector<Gtk::Widget*> children) {
  container.signal_focus().connect(
      [&container, children = std::move(children)](Gtk::DirectionType direction) {
        if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD) return false;
        std::vector<Gtk::Widget*> order = children;
        if (direction == Gtk::DIR_TAB_BACKWARD) std::reverse(order.begin(), order.end());
        auto next = order.begin();
        if (Gtk::Widget* current = container.get_focus_child()) {
          const auto at = std::find(order.begin(), order.end(), current);
          if (at != order.end()) {
            // The focus moves on inside the child that holds it first.
            if (current->child_focus(direction)) return true;
            next = at + 1;
          }
        }
        for (; next != order.end(); ++next) {
          if ((*next)->get_visible() && (*next)->child_focus(direction)) return true;
        }
        // Out of the container, without the toolkit's own order trying again.
        g_signal_stop_emission_by_name(container.gobj(), "focus");
        return false;
      },
      false);
}

}  // namespace widgets
