/*
 * Builds list rows of an icon beside two lines of text, and a list box that runs a row's action
 * when the row is activated. The group listens once for all its rows and passes each activation to
 * the item concerned, so items connect no handlers themselves. Items start without texts, which
 * the caller sets through the reference that addItem returns.
 */
#include "settings_group.h"

#include <gtkmm/stylecontext.h>

namespace widgets {

SettingsItem::SettingsItem(const std::string& iconName, std::function<void()> action)
    : action_(std::move(action)) {
  get_style_context()->add_class("settings-item");
  icon_.set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon_.set_pixel_size(24);
  title_.set_xalign(0);
  title_.get_style_context()->add_class("settings-item-title");
  subtitle_.set_xalign(0);
  subtitle_.get_style_context()->add_class("settings-item-subtitle");
  subtitle_.set_line_wrap(true);
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  texts_.set_valign(Gtk::ALIGN_CENTER);
  row_.set_margin_start(16);
  row_.set_margin_end(16);
  row_.set_margin_top(12);
  row_.set_margin_bottom(12);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  add(row_);
  show_all();
}

void SettingsItem::setTexts(const std::string& title, const std::string& subtitle) {
  title_.set_text(title);
  subtitle_.set_text(subtitle);
  if (auto accessible = get_accessible()) {
    accessible->set_name(title);
    // A subtitle that reads as the title says nothing more.
    accessible->set_description(subtitle == title ? std::string() : subtitle);
  }
}

SettingsGroup::SettingsGroup() {
  get_style_context()->add_class("settings-group");
  // Rows act and do not stay picked; activation works without selection.
  set_selection_mode(Gtk::SELECTION_NONE);
  set_activate_on_single_click(true);
  signal_row_activated().connect([](Gtk::ListBoxRow* row) {
    if (auto* item = dynamic_cast<SettingsItem*>(row)) item->activateItem();
  });
}

// The group owns the item, and the returned reference stays valid as more are added, because the
// vector holds pointers and not the items themselves.
SettingsItem& SettingsGroup::addItem(const std::string& iconName, std::function<void()> action) {
  auto& item = *items_.emplace_back(std::make_unique<SettingsItem>(iconName, std::move(action)));
  append(item);
  item.show();
  return item;
}

}  // namespace widgets
