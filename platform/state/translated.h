// Texts that follow the current locale.
#pragma once

#include <gtkmm/label.h>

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

// As translateName, for a control that also answers the keys of `accelerator` (as GTK writes
// them: "<Control>z"): its tooltip names them ("Undo (Ctrl+Z)"), and so does its description.
void translateControl(Gtk::Widget& widget, std::string key, std::string accelerator);

// The keys of `accelerator` as the toolkit shows them ("Ctrl+Z").
std::string acceleratorLabel(const std::string& accelerator);

}  // namespace state
