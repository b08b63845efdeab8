// One title bar on desktops that give windows a header bar. Where the window has one (the
// desktop draws no title bar of its own, as GNOME does), the top screen's own bar is shown
// inside it, beside the window's controls, instead of as a second bar beneath it; it goes back
// to its screen when another screen comes on top. Elsewhere every screen shows its bar itself.
#pragma once

#include "state/loading_overlay.h"
#include "state/navigator.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

namespace state {

class WindowHeader {
 public:
  // Follows the top screen of `navigator` in whatever window `root` comes to lie in.
  WindowHeader(Gtk::Widget& root, Navigator& navigator, LoadingOverlay& loading);
  ~WindowHeader();
  WindowHeader(const WindowHeader&) = delete;
  WindowHeader& operator=(const WindowHeader&) = delete;

  // `bar` (packed in `screen`, and living as long as it) is the screen's own title bar.
  static void setScreenBar(Gtk::Widget& screen, Gtk::Widget& bar);

  // The window's header bar, when the window has one and a screen's bar is shown in it.
  GtkHeaderBar* header() const { return header_; }
  // The bar shown in the window's header bar now, if any.
  GtkWidget* shownBar() const { return lent_; }

 private:
  void follow();
  void lend(GtkWidget* bar);
  void giveBack();

  Gtk::Widget& root_;
  Navigator& navigator_;
  LoadingOverlay& loading_;
  // Weak pointers: the window, its header bar and a screen may go first.
  GtkHeaderBar* header_ = nullptr;
  gulong headerGone_ = 0;
  GtkWidget* lent_ = nullptr;
  GtkWidget* home_ = nullptr;  // where the lent bar was packed, and how
  struct Packing {
    int position = 0;
    gboolean expand = FALSE;
    gboolean fill = TRUE;
    guint padding = 0;
    GtkPackType packType = GTK_PACK_START;
    int height = -1;
    gboolean hexpand = FALSE;
    gboolean hexpandSet = FALSE;
  } packing_;
  sigc::connection toplevel_;
  sigc::connection screens_;
  sigc::connection busy_;
};

}  // namespace state
