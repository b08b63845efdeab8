/*
 * Moves the top screen's title bar into the window's own header bar, and back to where it was
 * packed. Changes of the window, the screens or the busy overlay lead to follow(), which compares
 * the bar shown with the bar wanted, gives the old one back and lends the new one. lend() records
 * the packing that giveBack() restores, and there is room for one record, so a lent bar must go
 * home before another is lent.
 */
#include "state/window_header.h"

#include <gtkmm/stylecontext.h>

namespace state {
namespace {

const Glib::Quark& screenBarKey() {
  static const Glib::Quark key("window-header-screen-bar");
  return key;
}

// Keeps `*pointer` null once the object it points to is gone.
template <typename T>
void watch(T*& pointer, T* object) {
  // GObject knows a weak pointer by its address, so the old object must forget this one before it
  // is overwritten. Otherwise its end would null a pointer that by then names another object.
  if (pointer == object) return;
  if (pointer)
    g_object_remove_weak_pointer(G_OBJECT(pointer), reinterpret_cast<gpointer*>(&pointer));
  pointer = object;
  if (pointer) g_object_add_weak_pointer(G_OBJECT(pointer), reinterpret_cast<gpointer*>(&pointer));
}

}  // namespace

WindowHeader::WindowHeader(Gtk::Widget& root, Navigator& navigator, LoadingOverlay& loading)
    : root_(root), navigator_(navigator), loading_(loading) {
  toplevel_ = root_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { follow(); });
  screens_ = navigator_.signalChanged().connect([this] { follow(); });
  busy_ = loading_.signalChanged().connect([this] { follow(); });
  follow();
}

// The handlers go first, so nothing calls follow() while the bar goes home. header_ must still be
// set at giveBack(), which takes the bar out of it.
WindowHeader::~WindowHeader() {
  toplevel_.disconnect();
  screens_.disconnect();
  busy_.disconnect();
  giveBack();
  if (header_) g_signal_handler_disconnect(header_, headerGone_);
  watch(header_, static_cast<GtkHeaderBar*>(nullptr));
}

void WindowHeader::setScreenBar(Gtk::Widget& screen, Gtk::Widget& bar) {
  screen.set_data(screenBarKey(), bar.gobj());
}

void WindowHeader::follow() {
  GtkWidget* toplevel = gtk_widget_get_toplevel(root_.gobj());
  GtkWidget* titlebar =
      GTK_IS_WINDOW(toplevel) ? gtk_window_get_titlebar(GTK_WINDOW(toplevel)) : nullptr;
  GtkHeaderBar* header = GTK_IS_HEADER_BAR(titlebar) ? GTK_HEADER_BAR(titlebar) : nullptr;
  if (header != header_) {
    // header_ still names the old header bar here, which giveBack() needs to take the bar out.
    // With nothing lent this does nothing.
    giveBack();
    if (header_) g_signal_handler_disconnect(header_, headerGone_);
    watch(header_, header);
    // A header bar destroys what it holds: the bar goes home first.
    if (header_) {
      headerGone_ = g_signal_connect_swapped(
          header_, "destroy", G_CALLBACK(+[](WindowHeader* self) { self->giveBack(); }), this);
    }
  }
  Gtk::Widget* screen = navigator_.topScreen();
  auto* bar = static_cast<GtkWidget*>(screen ? screen->get_data(screenBarKey()) : nullptr);
  if (!header_ || bar != lent_) {
    giveBack();
    if (header_ && bar) lend(bar);
  }
  // Modal: while a dialog or the busy overlay holds the screens, their bar is held too.
  if (lent_) {
    const bool held =
        navigator_.topIsDialog() || (loading_.isShowing() && !loading_.letsInputPass());
    gtk_widget_set_sensitive(lent_, !held);
  }
}

void WindowHeader::lend(GtkWidget* bar) {
  GtkWidget* home = gtk_widget_get_parent(bar);
  // A bar that lies in no container stays unlent and lent_ stays null, so the next follow() tries
  // again.
  if (!GTK_IS_CONTAINER(home)) return;
  packing_ = {};
  if (GTK_IS_BOX(home)) {
    gtk_container_child_get(GTK_CONTAINER(home), bar, "position", &packing_.position, "expand",
                            &packing_.expand, "fill", &packing_.fill, "padding", &packing_.padding,
                            "pack-type", &packing_.packType, nullptr);
  }
  gtk_widget_get_size_request(bar, nullptr, &packing_.height);
  packing_.hexpandSet = gtk_widget_get_hexpand_set(bar);
  packing_.hexpand = gtk_widget_get_hexpand(bar);
  // The container's reference may be the last one, so this one keeps the bar alive until the
  // header bar holds it.
  g_object_ref(bar);
  gtk_container_remove(GTK_CONTAINER(home), bar);
  watch(home_, home);
  watch(lent_, bar);
  // The header bar has the height of the desktop's title bars, and its look.
  gtk_widget_set_size_request(bar, -1, -1);
  gtk_style_context_add_class(gtk_widget_get_style_context(bar), "in-window-header");
  gtk_widget_set_hexpand(bar, TRUE);
  gtk_header_bar_set_custom_title(header_, bar);
  g_object_unref(bar);
}

void WindowHeader::giveBack() {
  GtkWidget* bar = lent_;
  if (!bar) return;
  g_object_ref(bar);
  if (header_ && gtk_header_bar_get_custom_title(header_) == bar) {
    gtk_header_bar_set_custom_title(header_, nullptr);
  }
  gtk_style_context_remove_class(gtk_widget_get_style_context(bar), "in-window-header");
  gtk_widget_set_size_request(bar, -1, packing_.height);
  gtk_widget_set_hexpand(bar, packing_.hexpand);
  // Setting hexpand also turns its set flag on, so the flag must be put back after the value.
  gtk_widget_set_hexpand_set(bar, packing_.hexpandSet);
  gtk_widget_set_sensitive(bar, TRUE);
  if (home_ && !gtk_widget_get_parent(bar)) {
    gtk_container_add(GTK_CONTAINER(home_), bar);
    if (GTK_IS_BOX(home_)) {
      gtk_container_child_set(GTK_CONTAINER(home_), bar, "expand", packing_.expand, "fill",
                              packing_.fill, "padding", packing_.padding, "pack-type",
                              packing_.packType, nullptr);
      // Adding puts the child last, so its old place among its siblings has to be restored
      // separately.
      gtk_box_reorder_child(GTK_BOX(home_), bar, packing_.position);
    }
  }
  watch(lent_, static_cast<GtkWidget*>(nullptr));
  watch(home_, static_cast<GtkWidget*>(nullptr));
  g_object_unref(bar);
}

}  // namespace state
