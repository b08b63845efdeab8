// Texts that follow the current locale.
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace state {

// The text of `key` in the current locale of the application root.
std::string tr(std::string_view key);

// The text of `key` with each "{name}" replaced by its value.
std::string tr(std::string_view key,
               std::initializer_list<std::pair<std::string_view, std::string>> values);

// Runs `apply` now and again after every installation of a locale, while `owner` lives.
void onLocaleChange(sigc::trackable& owner, std::function<void()> apply);

// The label shows the text of `key`, looked up again after every installation of a locale.
void translate(Gtk::Label& label, std::string key);

// The name a screen reader speaks for `widget`, and its tooltip unless `tooltip` is false: the
// text of `key`, looked up again after every installation of a locale. A screen reader is not
// told the tooltip again as the description.
void translateName(Gtk::Widget& widget, std::string key, bool tooltip = true);
// The same with a text the caller gives (a colour's name) in place of a key, set now; only what
// differs from what the widget has is set.
void nameWidget(Gtk::Widget& widget, const std::string& text, bool tooltip = true);

// As translateName, for a control that also answers the keys of `accelerator` (as GTK writes
// them: "<Control>z"): its tooltip names them ("Undo (Ctrl+Z)"), and so does its description.
void translateControl(Gtk::Widget& widget, std::string key, std::string accelerator);

// The keys of `accelerator` as the toolkit shows them ("Ctrl+Z").
std::string acceleratorLabel(const std::string& accelerator);

// Texts set only when they differ from what a widget shows: the toolkit's setters lay the
// widget out and draw it again for the same text (a button even makes a new label), and a
// tooltip set asks the display where the pointer is. Every installation of a locale sets every
// text again, the first one just after the first frame.
void setText(Gtk::Label& label, const std::string& text);
void setTooltip(Gtk::Widget& widget, const std::string& text);
// For widgets with a label property of their own (buttons, menu items).
template <class Labelled>
void setLabel(Labelled& widget, const std::string& text) {
  if (widget.get_label() != text) widget.set_label(text);
}

}  // namespace state
