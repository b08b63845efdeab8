#include "state/loading_overlay.h"

#include "state/widget_style.h"

#include <gtkmm/stylecontext.h>

namespace state {

LoadingOverlay::LoadingOverlay() {
  set_name("loading-overlay");
  set_no_show_all(true);
  set_visible_window(true);
  set_can_focus(true);
  setWidgetCss(*this,
               "* { background-color: rgba(0,0,0,0.3); } *.passing { background-color: "
               "transparent; }");
  spinner_.set_size_request(48, 48);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  if (auto accessible = spinner_.get_accessible()) accessible->set_name("Loading");
  add(spinner_);
  spinner_.show();
}

void LoadingOverlay::present(bool letInputPass) {
  letInputPass_ = letInputPass;
  // Over screens that stay usable the spinner alone shows: no dimming of the whole window,
  // and only its own small place to draw.
  const Gtk::Align align = letInputPass ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL;
  set_halign(align);
  set_valign(align);
  if (letInputPass) {
    get_style_context()->add_class("passing");
  } else {
    get_style_context()->remove_class("passing");
  }
  spinner_.start();
  show();
  // Keys go here, not to the screens beneath, unless they may pass.
  if (!letInputPass) grab_focus();
  changed_.emit();
}

void LoadingOverlay::dismiss() {
  if (!get_visible()) return;
  spinner_.stop();
  hide();
  changed_.emit();
}

void LoadingOverlay::setAccessibleName(const std::string& name) {
  if (auto accessible = spinner_.get_accessible()) accessible->set_name(name);
}

}  // namespace state
