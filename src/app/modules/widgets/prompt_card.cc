/*
 * Connects prompt buttons and cards to texts and handlers that are looked up late, at a click or a
 * locale callback.
 */
#include "prompt_card.h"

#include "state/translated.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

void setUpPromptButton(Gtk::Button& button, const char* name, const char* key,
                       std::function<void()>* handler) {
  button.set_name(name);
  button.get_style_context()->add_class("prompt-button");
  button.get_style_context()->add_class(name);
  // The pointer is kept, not the function, so a handler assigned after this call still runs; what
  // it points to must live as long as the button can be clicked.
  button.signal_clicked().connect([handler] {
    if (*handler) (*handler)();
  });
  state::onLocaleChange(button, [&button, key] { state::setLabel(button, state::tr(key)); });
}

void namePromptCard(Gtk::Widget& card, const char* titleKey, const char* descriptionKey) {
  state::onLocaleChange(card, [&card, titleKey, descriptionKey] {
    if (auto accessible = card.get_accessible()) {
      accessible->set_name(state::tr(titleKey));
      accessible->set_description(state::tr(descriptionKey));
    }
  });
}

}  // namespace crayonia
