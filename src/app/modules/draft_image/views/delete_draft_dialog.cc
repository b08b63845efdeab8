/*
 * Builds the delete question as a card of title, text and two buttons, with its texts set by
 * translation key. The owner assigns onNo and onYes after construction, so the buttons are handed
 * the addresses of these members and not their values, which are still empty here.
 */
#include "delete_draft_dialog.h"

#include "app/modules/widgets/prompt_card.h"
#include "state/navigator.h"
#include "state/translated.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

DeleteDraftDialog::DeleteDraftDialog() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16) {
  set_name("delete-draft-dialog");
  get_style_context()->add_class("dialog-card");
  get_style_context()->add_class("delete-dialog");
  // A minimum width of 320; -1 leaves the height to the content.
  set_size_request(320, -1);
  title_.get_style_context()->add_class("dialog-title");
  title_.set_justify(Gtk::JUSTIFY_CENTER);
  description_.set_justify(Gtk::JUSTIFY_CENTER);
  description_.set_line_wrap(true);
  description_.set_max_width_chars(36);
  state::translate(title_, "deleteTitle");
  state::translate(description_, "deleteDescription");

  // The order here is the order on screen, since pack_start places the buttons one after another.
  const std::tuple<Gtk::Button*, const char*, const char*, std::function<void()>*> buttons[] = {
      {&no_, "delete-no", "no", &onNo},
      {&yes_, "delete-yes", "yes", &onYes},
  };
  for (const auto& [button, name, key, handler] : buttons) {
    setUpPromptButton(*button, name, key, handler);
    buttons_.pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  }
  buttons_.set_homogeneous(true);

  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(description_, Gtk::PACK_SHRINK);
  pack_start(buttons_, Gtk::PACK_SHRINK);
  namePromptCard(*this, "deleteTitle", "deleteDescription");
  state::Navigator::setInitialFocus(*this, no_);
  show_all();
}

}  // namespace crayonia
