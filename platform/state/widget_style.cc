#include "state/widget_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace state {
namespace {

const Glib::Quark& providerKey() {
  static const Glib::Quark key("state-widget-css");
  return key;
}

}  // namespace

void setWidgetCss(Gtk::Widget& widget, const std::string& css) {
  auto* provider = static_cast<Gtk::CssProvider*>(widget.get_data(providerKey()));
  if (!provider) {
    Glib::RefPtr<Gtk::CssProvider> created = Gtk::CssProvider::create();
    widget.get_style_context()->add_provider(created, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    provider = created.release();
    widget.set_data(providerKey(), provider,
                    [](void* data) { static_cast<Gtk::CssProvider*>(data)->unreference(); });
  }
  provider->load_from_data(css);
}

std::string cssColor(const Gdk::RGBA& colour) {
  return "rgba(" + std::to_string(int(colour.get_red() * 255 + 0.5)) + "," +
         std::to_string(int(colour.get_green() * 255 + 0.5)) + "," +
         std::to_string(int(colour.get_blue() * 255 + 0.5)) + "," +
         std::to_string(colour.get_alpha()) + ")";
}

}  // namespace state
