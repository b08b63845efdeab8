#include "state/translated.h"

#include "state/app_root.h"

#include <sigc++/adaptors/track_obj.h>

namespace state {

std::string tr(std::string_view key) {
  return AppRoot::current().translations().lookup(key);
}

void onLocaleChange(sigc::trackable& owner, std::function<void()> apply) {
  apply();
  AppRoot::current().translations().signalChanged().connect(
      sigc::track_obj(std::move(apply), owner));
}

void translate(Gtk::Label& label, std::string key) {
  onLocaleChange(label, [&label, key = std::move(key)] { label.set_text(tr(key)); });
}

void translateName(Gtk::Widget& widget, std::string key, bool tooltip) {
  onLocaleChange(widget, [&widget, key = std::move(key), tooltip] {
    const std::string text = tr(key);
    if (tooltip) widget.set_tooltip_text(text);
    if (auto accessible = widget.get_accessible()) accessible->set_name(text);
  });
}

}  // namespace state
