/*
 * Looks texts up in the application root's translations and keeps widgets in step with the locale.
 * The translate functions hand onLocaleChange() a closure that looks its key up afresh on each
 * run, then sets the text, tooltip or accessible name through helpers that skip unchanged values.
 */
#include "state/translated.h"

#include "state/app_root.h"

#include <atkmm/object.h>
#include <sigc++/adaptors/track_obj.h>

namespace state {
namespace {

// A name set again is told to a screen reader again, as a change. Only the name set before is
// compared: the toolkit's own name for a widget (from its label or tooltip) is not one.
void setAccessibleName(Atk::Object& accessible, const std::string& text) {
  // g_strcmp0() accepts null, which the name is until one has been set.
  if (g_strcmp0(accessible.gobj()->name, text.c_str()) != 0) accessible.set_name(text);
}

}  // namespace

std::string tr(std::string_view key) {
  return AppRoot::current().translations().lookup(key);
}

std::string tr(std::string_view key,
               std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string text = tr(key);
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + std::string(name) + "}";
    // The search resumes behind the inserted value, so a value holding its own mark cannot loop
    // forever: "{n} left" with n = "{n}" stays "{n} left" and ends. Pairs are applied in order, so
    // a later pair also replaces its mark inside an earlier value.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// The first run comes before `apply` is moved into the connection. track_obj() breaks that
// connection when `owner` dies, which lets the closures here hold plain references to their
// widget.
void onLocaleChange(sigc::trackable& owner, std::function<void()> apply) {
  apply();
  AppRoot::current().translations().signalChanged().connect(
      sigc::track_obj(std::move(apply), owner));
}

void translate(Gtk::Label& label, std::string key) {
  onLocaleChange(label, [&label, key = std::move(key)] { setText(label, tr(key)); });
}

void translateName(Gtk::Widget& widget, std::string key, bool tooltip) {
  onLocaleChange(
      widget, [&widget, key = std::move(key), tooltip] { nameWidget(widget, tr(key), tooltip); });
}

void nameWidget(Gtk::Widget& widget, const std::string& text, bool tooltip) {
  if (tooltip) setTooltip(widget, text);
  if (auto accessible = widget.get_accessible()) {
    setAccessibleName(*accessible.get(), text);
    // Without a description of its own, the toolkit gives the tooltip, which is the name.
    if (tooltip && g_strcmp0(accessible->gobj()->description, "") != 0) {
      accessible->set_description("");
    }
  }
}

void translateControl(Gtk::Widget& widget, std::string key, std::string accelerator) {
  onLocaleChange(widget, [&widget, key = std::move(key), accelerator = std::move(accelerator)] {
    const std::string text = tr(key);
    const std::string keys = acceleratorLabel(accelerator);
    setTooltip(widget, text + " (" + keys + ")");
    // The name stays free of the keys, which go into the description.
    if (auto accessible = widget.get_accessible()) {
      setAccessibleName(*accessible.get(), text);
      accessible->set_description(keys);
    }
  });
}

void setText(Gtk::Label& label, const std::string& text) {
  if (label.get_text() != text) label.set_text(text);
}

void setTooltip(Gtk::Widget& widget, const std::string& text) {
  if (widget.get_tooltip_text() != text) widget.set_tooltip_text(text);
}

std::string acceleratorLabel(const std::string& accelerator) {
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  gchar* label = gtk_accelerator_get_label(key, modifiers);
  // Falls back to the text as given when GTK returns no label; g_free() accepts null.
  std::string text = label ? label : accelerator;
  g_free(label);
  return text;
}

}  // namespace state
