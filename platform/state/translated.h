// Texts that follow the current locale.
#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <string_view>

namespace state {

// The text of `key` in the current locale of the application root.
std::string tr(std::string_view key);

// Runs `apply` now and again after every installation of a locale, while `owner` lives.
void onLocaleChange(sigc::trackable& owner, std::function<void()> apply);

// The label shows the text of `key`, looked up again after every installation of a locale.
void translate(Gtk::Label& label, std::string key);

// The name a screen reader speaks for `widget`, and its tooltip unless `tooltip` is false: the
// text of `key`, looked up again after every installation of a locale.
void translateName(Gtk::Widget& widget, std::string key, bool tooltip = true);

}  // namespace state
