// What the app's question cards (leave prompt, delete question) share: buttons that follow the
// language and call a handler set later, and the card's name for a screen reader.
#pragma once

#include <gtkmm/button.h>

#include <functional>

namespace crayonia {

// Names `button` `name` (also its style class), labels it with the text of `key` in every
// language installed, and calls `*handler` on a click when one is set by then.
void setUpPromptButton(Gtk::Button& button, const char* name, const char* key,
                       std::function<void()>* handler);

// A screen reader says the card's title and reads its question as the description.
void namePromptCard(Gtk::Widget& card, const char* titleKey, const char* descriptionKey);

}  // namespace crayonia
