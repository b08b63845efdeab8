#include "state/widget_style.h"

#include "theme/colour.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace state {
namespace {

const Glib::Quark& styleKey() {
  static const Glib::Quark key("state-widget-css");
  return key;
}

// A widget's own style sheet, and the text it was loaded from.
struct WidgetStyle {
  Glib::RefPtr<Gtk::CssProvider> provider = Gtk::CssProvider::create();
  std::string css;
};

}  // namespace

void setWidgetCss(Gtk::Widget& widget, const std::string& css) {
  auto* style = static_cast<WidgetStyle*>(widget.get_data(styleKey()));
  if (!style) {
    style = new WidgetStyle;
    widget.get_style_context()->add_provider(style->provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    widget.set_data(styleKey(), style, [](void* data) { delete static_cast<WidgetStyle*>(data); });
  }
  // Parsing a style sheet and restyling the widget is not free; screens set the same one often.
  if (style->css == css) return;
  style->css = css;
  style->provider->load_from_data(css);
}

std::string cssColor(const Gdk::RGBA& colour) {
  return theme::toCss(theme::fromGdk(colour));
}

}  // namespace state
