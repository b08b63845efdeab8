/*
 * Draws the queue's current bar in a revealer that slides up from the bottom edge. Each change of
 * the queue runs update(), which fills in the widgets, lifts the bar above the marked widgets and
 * reveals it, or slides it away when no bar is current. The button goes back to the queue, whose
 * signal then updates the view again.
 */
#include "state/snack_bar_view.h"

#include "state/widget_style.h"

#include <algorithm>
#include <functional>

namespace state {
namespace {

constexpr int kGap = 16;

GQuark keepClearKey() {
  static const GQuark key = g_quark_from_static_string("snack-bar-keep-clear");
  return key;
}

// Visits `widget` itself, then everything below it, depth first. GTK's callback takes only a plain
// function and a pointer, so `visit` travels as that pointer; it outlives the call because
// gtk_container_forall() returns only after the last child.
void forEachDescendant(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit) {
  visit(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        forEachDescendant(child, *static_cast<const std::function<void(GtkWidget*)>*>(data));
      },
      const_cast<std::function<void(GtkWidget*)>*>(&visit));
}

}  // namespace

void SnackBarView::keepClear(Gtk::Widget& widget) {
  g_object_set_qdata(G_OBJECT(widget.gobj()), keepClearKey(), GINT_TO_POINTER(1));
}

// Measures from the highest marked widget that is mapped, so those on hidden pages do not count.
// In an area 600 high, a marked widget whose top is at y = 540 gives 60; with none, the result is
// 0.
int SnackBarView::clearance() {
  Gtk::Widget* area = get_parent();
  if (!area) return 0;
  const int height = area->get_allocated_height();
  int reach = 0;
  forEachDescendant(area->gobj(), [&](GtkWidget* widget) {
    if (!gtk_widget_get_mapped(widget) || !g_object_get_qdata(G_OBJECT(widget), keepClearKey())) {
      return;
    }
    int x = 0;
    int y = 0;
    if (gtk_widget_translate_coordinates(widget, GTK_WIDGET(area->gobj()), 0, 0, &x, &y)) {
      reach = std::max(reach, height - y);
    }
  });
  return reach;
}

SnackBarView::SnackBarView(SnackBarQueue& queue) : queue_(queue) {
  set_name("snack-bar");
  set_valign(Gtk::ALIGN_END);
  set_halign(Gtk::ALIGN_FILL);
  set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
  set_transition_duration(150);

  // Margins of the bar itself, not of what it holds: the pointer reaches what lies there.
  set_margin_start(kGap);
  set_margin_end(kGap);
  set_margin_bottom(kGap);
  row_.set_margin_start(16);
  row_.set_margin_end(16);
  row_.set_margin_top(14);
  row_.set_margin_bottom(14);
  icon_.set_pixel_size(24);
  message_.set_xalign(0);
  message_.set_line_wrap(true);
  message_.set_hexpand(true);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(message_, Gtk::PACK_EXPAND_WIDGET);
  action_.set_name("snack-bar-action");
  action_.set_relief(Gtk::RELIEF_NONE);
  action_.set_valign(Gtk::ALIGN_CENTER);
  setWidgetCss(action_, "* { color: white; font-weight: bold; }");
  // A click while the last bar is sliding out does nothing, as the queue has no current bar by
  // then.
  action_.signal_clicked().connect([this] { queue_.runCurrentAction(); });
  row_.pack_start(action_, Gtk::PACK_SHRINK);
  surface_.add(row_);
  add(surface_);
  surface_.show_all();
  // Keeps a later show_all() on a parent from showing the button for a bar without an action.
  action_.set_no_show_all(true);
  action_.hide();
  if (auto accessible = surface_.get_accessible()) accessible->set_role(Atk::ROLE_NOTIFICATION);

  queue_.signalChanged().connect(sigc::mem_fun(*this, &SnackBarView::update));
  // The signal tells only of later changes; a bar may already be current.
  update();
}

void SnackBarView::update() {
  const auto& bar = queue_.current();
  if (!bar) {
    // The old text and colour stay in place, so the bar looks the same while it slides out.
    set_reveal_child(false);
    return;
  }
  if (bar->action) {
    action_.set_label(bar->action->label);
    if (auto accessible = action_.get_accessible()) accessible->set_name(bar->action->label);
    action_.show();
  } else {
    action_.hide();
  }
  icon_.set_from_icon_name(bar->iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon_.set_pixel_size(24);
  message_.set_text(bar->message);
  if (auto accessible = surface_.get_accessible()) accessible->set_name(bar->message);
  setWidgetCss(surface_, "* { background-color: " + cssColor(bar->background) +
                             "; color: white; border-radius: 4px; }");
  // Measured anew for each bar: a clearance of 60 gives a margin of 76.
  set_margin_bottom(kGap + clearance());
  show();
  set_reveal_child(true);
}

}  // namespace state
