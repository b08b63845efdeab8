/*
 * Turns clicks, long presses, the menu and keys into two actions, open and remove. Tiles are
 * reused, so the handlers connected once in the constructor read draft_ when they fire and act on
 * the draft set last. The accessible name is built again when the draft, the state of its picture
 * or the language changes.
 */
#include "draft_tile_widget.h"

#include "state/app_root.h"
#include "state/translated.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>

namespace crayonia {
namespace {

// "2024-03-05 14:07" of "2024-03-05 14:07:09.123".
std::string minutesOf(const std::string& time) {
  // A shorter text comes back whole and an empty one stays empty, which rename tests for.
  return time.substr(0, 16);
}

std::string withTime(std::string text, const std::string& time) {
  // Replaces the first "{time}", 6 characters long; a translation without it comes back unchanged.
  if (const auto at = text.find("{time}"); at != std::string::npos) text.replace(at, 6, time);
  return text;
}

}  // namespace

DraftTileWidget::DraftTileWidget(std::shared_ptr<DraftPictureLoader> pictures, Actions actions)
    : actions_(std::move(actions)), picture_(std::move(pictures)) {
  get_style_context()->add_class("picture-tile");
  get_style_context()->add_class("draft-tile");
  set_relief(Gtk::RELIEF_NONE);
  picture_.set_margin_start(6);
  picture_.set_margin_end(6);
  picture_.set_margin_top(6);
  picture_.set_margin_bottom(6);
  add(picture_);
  picture_.show();
  // The outcome of a read can come long after setDraft has returned, and a broken picture has a
  // name of its own.
  picture_.signalState().connect([this] { rename(); });

  signal_clicked().connect([this] { actions_.open(draft_.id); });

  // Claimed, the press no longer ends in a click that would open the draft as well.
  longPress_ = Gtk::GestureLongPress::create(*this);
  // Lets a held mouse button count as well as a finger.
  longPress_->set_touch_only(false);
  longPress_->signal_pressed().connect([this](double, double) {
    longPress_->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    askToDelete();
  });

  deleteItem_.set_name("draft-delete-item");
  deleteItem_.signal_activate().connect([this] { askToDelete(); });
  menu_.append(deleteItem_);
  menu_.show_all();
  menu_.attach_to_widget(*this);
  // The Menu key and Shift+F10.
  signal_popup_menu().connect([this] {
    // This signal brings no event with a pointer position, so the menu opens from the tile's
    // centre. Returning true tells GTK that a menu was shown.
    menu_.popup_at_widget(this, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
    return true;
  });

  state::onLocaleChange(*this, [this] {
    state::setLabel(deleteItem_, state::tr("deleteTitle"));
    rename();
  });
}

void DraftTileWidget::setDraft(const DraftSummary& draft) {
  // Stored before the picture is set: one kept in memory can change the state within that call,
  // and rename then reads draft_. The call at the end covers a state that stays the same.
  draft_ = draft;
  set_name("draft-" + std::to_string(draft.id));
  picture_.setDraft(draft);
  rename();
}

void DraftTileWidget::rename() {
  const std::string time = minutesOf(draft_.savedTime());
  const bool broken = picture_.state() == DraftPictureWidget::State::Broken;
  // Without a saved time the plain name is used, even for a broken picture.
  const std::string name =
      time.empty() ? state::tr("draft")
                   : withTime(state::tr(broken ? "draftTileBroken" : "draftTile"), time);
  if (auto accessible = get_accessible()) accessible->set_name(name);
}

// When the question closes, the keyboard focus comes back here, to the draft asked about or the
// one that took its place.
void DraftTileWidget::askToDelete() {
  // Must come before remove, which opens the dialog; until then the current widget is still the
  // screen under it.
  if (state::AppRoot::exists()) {
    if (Gtk::Widget* screen = state::AppRoot::current().navigator().currentWidget()) {
      state::Navigator::setInitialFocus(*screen, *this);
    }
  }
  actions_.remove(draft_.id);
}

bool DraftTileWidget::on_button_press_event(GdkEventButton* event) {
  // GDK decides by platform which press asks for a menu, such as a Control click on macOS.
  // Returning true keeps the press from the button, so no click follows.
  if (gdk_event_triggers_context_menu(reinterpret_cast<GdkEvent*>(event))) {
    menu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(event));
    return true;
  }
  return Gtk::Button::on_button_press_event(event);
}

bool DraftTileWidget::on_key_press_event(GdkEventKey* event) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  // Both Delete keys count only without a modifier. Other keys go on to the button, which needs
  // Enter and Space for its click.
  if ((event->keyval == GDK_KEY_Delete || event->keyval == GDK_KEY_KP_Delete) && modifiers == 0) {
    askToDelete();
    return true;
  }
  return Gtk::Button::on_key_press_event(event);
}

}  // namespace crayonia
