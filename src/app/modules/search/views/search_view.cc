/*
 * Builds the picture search screen: a header with a back control and a text field, a notice for an
 * empty result, and a three-picture-wide grid that drops to two columns on mobile. The controller
 * comes from the shared state and the field is built on its searchInput. A change of the text
 * calls onSearchChanged; what comes back reaches the view through foundNothing, which toggles the
 * notice, and through the grid, which watches the same controller.
 */
#include "search_view.h"

#include "app/helper/device_helper.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "state/window_header.h"
#include "widgets/title_bar.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>

namespace crayonia {

SearchView::SearchView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      controller_(state::find<SearchController>()),
      field_(controller_->searchInput),
      grid_(controller_, controller_.get(),
            {.tiles = CatalogueGridView::Tiles::Pictures,
             .bookRoute = {},
             .columns = 3,
             .margin = 16,
             .footerGap = 16,
             .eager = false}) {
  set_name("search-view");
  titleBar_.get_style_context()->add_class("search-bar");
  titleBar_.set_size_request(-1, widgets::TitleBar::kHeight);
  widgets::makeIconButton(back_, "go-previous-symbolic", {});
  back_.set_name("back-button");
  state::translateControl(back_, "back", "Escape");
  back_.set_margin_start(4);
  back_.signal_clicked().connect([] { state::AppRoot::current().navigator().pop(); });
  field_.set_name("search-field");
  // The same in every language.
  field_.setHint("Search...");
  field_.set_has_frame(false);
  field_.set_hexpand(true);
  field_.set_valign(Gtk::ALIGN_CENTER);
  field_.get_style_context()->add_class("search-field");
  state::translateName(field_, "search", false);
  field_.signal_changed().connect([this] { controller_->onSearchChanged(); });
  titleBar_.pack_start(back_, Gtk::PACK_SHRINK);
  titleBar_.pack_start(field_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(titleBar_, Gtk::PACK_SHRINK);
  state::WindowHeader::setScreenBar(*this, titleBar_);

  nothingFound_.set_name("search-nothing-found");
  nothingFound_.get_style_context()->add_class("dim-label");
  nothingFound_.set_margin_top(32);
  nothingFound_.set_margin_start(16);
  nothingFound_.set_margin_end(16);
  nothingFound_.set_line_wrap(true);
  state::translate(nothingFound_, "noPicturesFound");
  // Keeps the show_all() below from revealing the notice before an empty result is reported.
  nothingFound_.set_no_show_all(true);
  controller_->foundNothing.observe(
      [this](const bool& nothing) { nothingFound_.set_visible(nothing); });
  pack_start(nothingFound_, Gtk::PACK_SHRINK);

  // Replaces the fixed 3 columns given at construction and is asked again on resizes.
  grid_.setColumns([] { return DeviceHelper::isMobile() ? 2 : 3; });
  state::Navigator::setInitialFocus(*this, field_);
  pack_start(grid_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

// Ctrl+F, which opened the screen, comes back to the field to search again.
bool SearchView::on_key_press_event(GdkEventKey* event) {
  // Drops lock states such as Num Lock, which would otherwise make the comparison fail.
  // Ctrl+Shift+F keeps its Shift bit, so it differs from the plain Control mask and goes to the
  // base class.
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers == GDK_CONTROL_MASK && gdk_keyval_to_lower(event->keyval) == GDK_KEY_f) {
    field_.grab_focus();
    return true;
  }
  return Gtk::Box::on_key_press_event(event);
}

}  // namespace crayonia
