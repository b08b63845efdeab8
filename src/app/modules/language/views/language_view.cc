/*
 * Builds the language screen: a title bar with a back button above a list with one row per
 * language. addEntry() makes each row and keeps its locale in entries_. Activating a row looks its
 * entry up there and hands the locale to the controller, which stores it and closes the screen.
 */
#include "language_view.h"

#include "app/data/enums/locale_enum.h"
#include "app/helper/shared_preference_helper.h"
#include "async/spawn.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "state/window_header.h"

#include <gtkmm/stylecontext.h>

namespace crayonia {

LanguageView::LanguageView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), controller_(state::find<LanguageController>()) {
  set_name("language-view");
  state::translateControl(
      titleBar_.addBackButton([] { state::AppRoot::current().navigator().pop(); }), "back",
      "Escape");
  titleBar_.title().set_text("Language");
  pack_start(titleBar_, Gtk::PACK_SHRINK);
  state::WindowHeader::setScreenBar(*this, titleBar_);

  list_.set_name("language-list");
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.set_activate_on_single_click(true);
  list_.get_style_context()->add_class("language-list");
  addEntry("Tiếng Việt", LocaleEnum::vi.name, LocaleEnum::vi.locale);
  addEntry("English", LocaleEnum::en.name, LocaleEnum::en.locale);
  list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    for (const auto& entry : entries_) {
      // The signal gives only the row, so its address is what identifies the entry and its locale.
      if (&entry->row != row) continue;
      // The choice closes this screen, so nothing of it is touched after the call.
      async::spawn(controller_->updateLanguageMode(entry->locale));
      return;
    }
  });
  pack_start(list_, Gtk::PACK_SHRINK);
  show_all();
}

// For the check mark to appear, code must equal the language string that updateLanguageMode()
// stores for this locale.
LanguageView::Entry& LanguageView::addEntry(const char* text, const char* code,
                                            state::Locale locale) {
  // Each entry has its own allocation, so the returned reference stays valid when entries_ grows.
  auto& entry = *entries_.emplace_back(std::make_unique<Entry>());
  entry.locale = std::move(locale);
  entry.row.set_name(std::string("language-") + code);
  entry.row.get_style_context()->add_class("language-entry");
  entry.text.set_text(text);
  entry.text.set_xalign(0);
  entry.check.set_from_icon_name("object-select-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  entry.check.get_style_context()->add_class("check-mark");
  entry.check.set_name("check-mark");
  // Read when the screen is built, as the screen keeps no state of its own.
  const bool chosen = SharedPreference::getString() == code;
  // Without this, the constructor's final show_all() would show the check mark on every row.
  entry.check.set_no_show_all(true);
  entry.check.set_visible(chosen);
  entry.box.set_margin_start(16);
  entry.box.set_margin_end(16);
  entry.box.set_margin_top(14);
  entry.box.set_margin_bottom(14);
  entry.box.pack_start(entry.text, Gtk::PACK_EXPAND_WIDGET);
  entry.box.pack_end(entry.check, Gtk::PACK_SHRINK);
  entry.row.add(entry.box);
  if (auto accessible = entry.row.get_accessible()) {
    accessible->set_name(text);
    accessible->set_description(chosen ? state::tr("selected") : "");
  }
  list_.append(entry.row);
  return entry;
}

}  // namespace crayonia
