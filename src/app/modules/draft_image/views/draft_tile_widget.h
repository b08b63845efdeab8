#pragma once

#include "app/data/models/draft_summary.h"
#include "app/modules/draft_image/views/draft_picture_widget.h"

#include <gtkmm/button.h>
#include <gtkmm/gesturelongpress.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace crayonia {

// A draft in the drafts grid: a white card with its picture. A click, Enter or Space opens it;
// a long press (a finger or a held button), the context menu's "Delete" (right click, the Menu
// key or Shift+F10) and the Delete key ask to delete it. A screen reader hears when it was
// saved.
class DraftTileWidget : public Gtk::Button {
 public:
  struct Actions {
    std::function<void(std::int64_t id)> open;
    std::function<void(std::int64_t id)> remove;
  };

  DraftTileWidget(std::shared_ptr<DraftPictureLoader> pictures, Actions actions);

  // Shows another draft (tiles are reused as the grid scrolls).
  void setDraft(const DraftSummary& draft);
  const DraftSummary& draft() const { return draft_; }
  const DraftPictureWidget& picture() const { return picture_; }
  Gtk::Menu& menu() { return menu_; }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void rename();
  void askToDelete();

  const Actions actions_;
  DraftSummary draft_;
  DraftPictureWidget picture_;
  Gtk::Menu menu_;
  Gtk::MenuItem deleteItem_;
  Glib::RefPtr<Gtk::GestureLongPress> longPress_;
};

}  // namespace crayonia
