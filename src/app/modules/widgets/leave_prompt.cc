/*
 * Builds the prompt shown before a drawing is left: a title, a wrapped description and a row of
 * three buttons at the end edge. The buttons are set up from one table that pairs each with its
 * widget name, text key and handler. The prompt does not save or close by itself; those actions
 * are left to the handlers.
 */
#include "leave_prompt.h"

#include "app/modules/widgets/prompt_card.h"
#include "state/navigator.h"
#include "state/translated.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

LeavePrompt::LeavePrompt() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16) {
  set_name("leave-prompt");
  get_style_context()->add_class("dialog-card");
  set_margin_top(16);
  set_margin_bottom(16);
  title_.get_style_context()->add_class("dialog-title");
  title_.set_xalign(0);
  description_.set_xalign(0);
  description_.set_line_wrap(true);
  description_.set_max_width_chars(40);
  state::translate(title_, "saveTitle");
  state::translate(description_, "saveDescription");

  // Holds the addresses of the handlers because they are still empty here; the owner can assign
  // them only after construction. The table's order is also the order of the buttons on screen.
  const std::tuple<Gtk::Button*, const char*, const char*, std::function<void()>*> buttons[] = {
      {&cancel_, "leave-cancel", "cancel", &onCancel},
      {&discard_, "leave-discard", "discard", &onDiscard},
      {&save_, "leave-save", "save", &onSave},
  };
  for (const auto& [button, name, key, handler] : buttons) {
    setUpPromptButton(*button, name, key, handler);
    buttons_.pack_start(*button, Gtk::PACK_SHRINK);
  }
  buttons_.set_halign(Gtk::ALIGN_END);

  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(description_, Gtk::PACK_SHRINK);
  pack_start(buttons_, Gtk::PACK_SHRINK);
  namePromptCard(*this, "saveTitle", "saveDescription");
  state::Navigator::setInitialFocus(*this, save_);
  show_all();
}

}  // namespace crayonia
