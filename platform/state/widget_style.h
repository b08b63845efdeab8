// Styling one widget with its own CSS, replacing what was given to it before.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace state {

// `css` applies to this widget only (its rules are written for `*` or a class of it).
void setWidgetCss(Gtk::Widget& widget, const std::string& css);

// "rgba(r,g,b,a)" for CSS.
std::string cssColor(const Gdk::RGBA& colour);

}  // namespace state
