// Styling one widget with its own CSS, replacing what was given to it before.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace state {

// `css` applies to this widget only (its rules are written for `*` or a class of it).
void setWidgetCss(Gtk::Widget& widget, const std::string& css);

// For CSS, whatever the locale: "#rrggbb", or "rgba(r,g,b,a)" when translucent.
std::string cssColor(const Gdk::RGBA& colour);

}  // namespace state
