/*
 * Shows the controller's drafts in a grid, inside a stack that first holds a placeholder. A change
 * of the list reaches the grid as a new count, and the grid calls back to make tiles and to bind
 * each to an index, while hasLoaded switches the stack's page. Tile actions go to the controller,
 * and a refresh, pulled or by key, runs its load.
 */
#include "draft_image_view.h"

#include "app/modules/draft_image/views/draft_tile_widget.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "async/spawn.h"
#include "state/app_root.h"
#include "state/translated.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

namespace crayonia {

DraftImageView::DraftImageView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      controller_(state::find<DraftImageController>()),
      grid_(
          {.columns = 4, .tileRatio = 0.8}, [this] { return makeTile(); },
          [this](Gtk::Widget& tile, std::size_t index) { bindTile(tile, index); }),
      refresher_(grid_, [controller = controller_] { return controller->getAllDraftImages(); }) {
  set_name("draft-image-view");
  grid_.set_name("draft-grid");
  state::translateName(grid_, "draft", false);
  refresher_.indicator().set_name("draft-refresh");
  state::translateName(refresher_.indicator(), "refreshing", false);
  content_.set_hexpand(true);
  content_.set_vexpand(true);
  content_.add(refresher_, "list");
  refresher_.show();
  pack_start(content_, Gtk::PACK_EXPAND_WIDGET);

  // track_obj ties the callback to this view's lifetime, as the controller is shared and may live
  // longer.
  controller_->draftImages.observe(sigc::track_obj(
      [this](const state::ListChange&) { grid_.setCount(controller_->draftImages.size()); },
      *this));
  controller_->hasLoaded.observe(sigc::track_obj([this](const bool&) { showContent(); }, *this));
  // The controller may already hold drafts when the view is built, so the count and the page are
  // set from its present state.
  grid_.setCount(controller_->draftImages.size());
  showContent();
  // The window is known only once the view has been placed in one, and can change later, so the
  // key handler is attached from here.
  signal_hierarchy_changed().connect([this](Gtk::Widget*) { bindToplevel(); });
  show_all();
}

// The window can outlive this view, so the key handler is taken off it here.
DraftImageView::~DraftImageView() {
  windowKeys_.disconnect();
}

// Only until the drafts have been listed once: a reload keeps the grid on screen.
void DraftImageView::showContent() {
  if (controller_->hasLoaded.get()) {
    // The list becomes the visible page before the placeholder is removed, so the stack is not
    // left without a page to show.
    content_.set_visible_child("list");
    if (placeholder_) {
      content_.remove(*placeholder_);
      placeholder_.reset();
    }
    return;
  }
  if (!placeholder_) {
    placeholder_ = std::make_unique<ShimmerLoadWidget>();
    content_.add(*placeholder_, "placeholder");
    placeholder_->show();
  }
  content_.set_visible_child("placeholder");
}

std::unique_ptr<Gtk::Widget> DraftImageView::makeTile() {
  std::weak_ptr<DraftImageController> weak = controller_;
  DraftTileWidget::Actions actions{
      .open =
          [weak](std::int64_t id) {
            if (auto controller = weak.lock()) async::spawn(controller->openDraftImage(id));
          },
      .remove =
          [weak](std::int64_t id) {
            if (auto controller = weak.lock()) controller->deleteDraftImage(id);
          },
  };
  return std::make_unique<DraftTileWidget>(controller_->pictures, std::move(actions));
}

// The cast holds because makeTile, the grid's factory, returns only DraftTileWidget. The index
// must be below the size of draftImages, which is the count given to the grid.
void DraftImageView::bindTile(Gtk::Widget& tile, std::size_t index) {
  static_cast<DraftTileWidget&>(tile).setDraft(controller_->draftImages[index]);
}

// The refresh keys work wherever the focus is while the tab is on screen and nothing covers it.
void DraftImageView::bindToplevel() {
  // Dropped first, so that a move to another window does not leave a handler on the old one.
  windowKeys_.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (!window) return;
  // With true the handler runs after the window's own, so a key that the focused widget has used
  // does not get here.
  windowKeys_ = window->signal_key_press_event().connect(
      sigc::mem_fun(*this, &DraftImageView::onWindowKey), true);
}

bool DraftImageView::onWindowKey(GdkEventKey* event) {
  // The mask leaves out Caps Lock and Num Lock, so neither blocks the shortcuts. Ctrl+Shift+R does
  // not match, as Shift stays in the modifiers.
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool f5 = event->keyval == GDK_KEY_F5 && modifiers == 0;
  const bool ctrlR =
      gdk_keyval_to_lower(event->keyval) == GDK_KEY_r && modifiers == GDK_CONTROL_MASK;
  if (!(f5 || ctrlR) || !get_mapped()) return false;
  if (!state::AppRoot::exists() || state::AppRoot::current().navigator().topIsDialog()) {
    return false;
  }
  refresher_.refresh();
  return true;
}

}  // namespace crayonia
