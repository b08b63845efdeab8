/*
 * Lays out the home screen as a title bar, a tab strip and a stack of pages, and turns keys,
 * scrolling and touch swipes into changes of the shared selection_. The input handlers leave the
 * stack alone: they call next(), previous() or select(), and showPage(), registered as an
 * observer, brings the matching page up. Texts are set apart from the layout, in relabel(), which
 * is tied to locale changes. The tab index links kTabKeys, buildTabPage(), built_ and the strip,
 * so these must keep the same order.
 */
#include "home_view.h"

#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/popular_image/views/popular_image_view.h"
#include "app/routes/app_pages.h"
#include "state/app_root.h"
#include "state/translated.h"
#include "state/window_header.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/stylecontext.h>
#include <sigc++/adaptors/track_obj.h>

#include <cmath>

namespace crayonia {
namespace {

// Each entry is both the translation key of a tab's label and the name of its page in the stack.
// relabel() reads one per tab, so selection_->count() must not exceed four.
constexpr const char* kTabKeys[] = {"newest", "popular", "book", "draft"};

std::unique_ptr<Gtk::Widget> buildTabPage(int index) {
  switch (index) {
    case 0:
      return std::make_unique<NewestImageView>();
    case 1:
      return std::make_unique<PopularImageView>();
    case 2:
      return std::make_unique<ColoringBookView>();
    // Serves index 3; built_.at() in showPage() throws on anything outside 0 to 3 before this is
    // reached.
    default:
      return std::make_unique<DraftImageView>();
  }
}

// Horizontal scrolling of a touchpad, in scroll units, that turns the page.
constexpr double kSwipeDistance = 4.0;

}  // namespace

const std::vector<std::string>& HomeView::moreMenuKeys() {
  static const std::vector<std::string> keys = {"setting"};
  return keys;
}

void HomeView::handleMoreContextMenuItemClick(const std::string& value) {
  if (value == "setting") state::AppRoot::current().navigator().toNamed(AppPages::kSetting);
}

HomeView::HomeView()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      controller_(state::find<HomeController>()),
      selection_(controller_->tabController),
      strip_(*selection_) {
  set_name("home-view");

  titleBar_.set_name("home-title-bar");
  auto& search = titleBar_.addAction({}, {}, [] { openSearch(); });
  search.set_name("search-button");
  state::translateControl(search, "search", "<Control>f");
  widgets::makeIconButton(more_, {}, {});
  // The toolkit reads its whole icon theme at the first icon shown, which the first frame of
  // the app does not wait for: the title bar's icons come with the next one.
  const sigc::slot<void()> showIcons = sigc::track_obj(
      [this, &search] {
        widgets::setIcon(search, "system-search-symbolic");
        widgets::setIcon(more_, "view-more-symbolic");
      },
      *this);
  // If the view goes first, track_obj empties the slot, and calling it does nothing instead of
  // reaching destroyed widgets.
  state::AppRoot::current().afterNextFrame([showIcons] { showIcons(); });
  more_.set_name("more-button");
  state::translateControl(more_, "more", "F10");
  for (const std::string& key : moreMenuKeys()) {
    auto& item = *menuItems_.emplace_back(std::make_unique<Gtk::MenuItem>());
    item.set_size_request(-1, 48);
    item.set_name("menu-" + key);
    item.signal_activate().connect([key] { handleMoreContextMenuItemClick(key); });
    menu_.append(item);
  }
  // The menu is not packed into this box, so the show_all() at the end does not reach its items.
  menu_.show_all();
  more_.set_popup(menu_);
  titleBar_.addActionWidget(more_);
  pack_start(titleBar_, Gtk::PACK_SHRINK);
  state::WindowHeader::setScreenBar(*this, titleBar_);

  strip_.set_name("home-tab-strip");
  strip_.set_margin_start(12);
  strip_.set_margin_end(12);
  strip_.set_margin_top(4);
  strip_.set_margin_bottom(8);
  pack_start(strip_, Gtk::PACK_SHRINK);

  pages_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT_RIGHT);
  pages_.set_transition_duration(200);
  pages_.set_hexpand(true);
  pages_.set_vexpand(true);
  pageArea_.add(pages_);
  pageArea_.set_name("home-pages");
  pageArea_.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::TOUCH_MASK);
  pageArea_.signal_scroll_event().connect(sigc::mem_fun(*this, &HomeView::onScroll), false);
  swipe_ = Gtk::GestureSwipe::create(pageArea_);
  swipe_->set_touch_only(true);
  swipe_->signal_swipe().connect([this](double vx, double vy) {
    // Only a fast and clearly horizontal swipe turns the page: velocities of -500 and 100 pass
    // (500 > 200 and 500 > 300) and go to the next tab, while -500 and 300 fail, as 500 is not
    // above 600.
    if (std::abs(vx) > 2 * std::abs(vy) && std::abs(vx) > 300) {
      vx < 0 ? selection_->next() : selection_->previous();
    }
  });
  pack_start(pageArea_, Gtk::PACK_EXPAND_WIDGET);

  selection_->observe(sigc::mem_fun(*this, &HomeView::showPage));
  showPage(selection_->index());
  state::onLocaleChange(*this, [this] { relabel(); });
  show_all();
}

void HomeView::relabel() {
  state::setText(titleBar_.title(), state::tr("appTitle"));
  for (int i = 0; i < selection_->count(); ++i) strip_.setLabel(i, state::tr(kTabKeys[i]));
  // menuItems_ was filled from moreMenuKeys() in order, so one index serves both.
  for (std::size_t i = 0; i < menuItems_.size(); ++i) {
    state::setLabel(*menuItems_[i], state::tr(moreMenuKeys()[i]));
  }
}

// A tab's page is built the first time it is shown, so its controller starts loading then.
void HomeView::showPage(int index) {
  auto& page = built_.at(static_cast<std::size_t>(index));
  if (!page) {
    page = buildTabPage(index);
    pages_.add(*page, kTabKeys[index]);
    page->show();
  }
  // A stack switches only to a child that is itself visible, hence the show() for a new page.
  pages_.set_visible_child(*page);
}

bool HomeView::onScroll(GdkEventScroll* event) {
  if (event->direction == GDK_SCROLL_LEFT || event->direction == GDK_SCROLL_RIGHT) {
    event->direction == GDK_SCROLL_RIGHT ? selection_->next() : selection_->previous();
    return true;
  }
  if (event->direction != GDK_SCROLL_SMOOTH) return false;
  if (gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(event))) {
    swipeDistance_ = 0;
    swipeDone_ = false;
    return false;
  }
  // Movement that is mostly vertical, or equally so, is passed on unhandled.
  if (std::abs(event->delta_x) <= std::abs(event->delta_y)) return false;
  // Deltas of 1.5, 1.5 and 1.5 add up to 4.5, past 4.0, so the third one selects the next tab;
  // later ones turn nothing until a stop event resets both fields.
  swipeDistance_ += event->delta_x;
  // One page per gesture, however long the fingers keep moving.
  if (!swipeDone_ && std::abs(swipeDistance_) >= kSwipeDistance) {
    swipeDistance_ > 0 ? selection_->next() : selection_->previous();
    swipeDone_ = true;
  }
  return true;
}

void HomeView::openSearch() {
  state::AppRoot::current().navigator().toNamed(AppPages::kSearch);
}

bool HomeView::on_key_press_event(GdkEventKey* event) {
  // Drops the Caps Lock and Num Lock bits, which would make the exact comparisons below fail.
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool ctrl = modifiers == GDK_CONTROL_MASK;
  const bool ctrlShift = modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  if (ctrl && gdk_keyval_to_lower(event->keyval) == GDK_KEY_f) {
    openSearch();
    return true;
  }
  if (modifiers == 0 && event->keyval == GDK_KEY_F10) {
    more_.set_active(true);
    return true;
  }
  if ((ctrl && event->keyval == GDK_KEY_Page_Down) || (ctrl && event->keyval == GDK_KEY_Tab)) {
    // Wraps round: with four tabs, index 3 gives (3 + 1) % 4 = 0.
    selection_->select((selection_->index() + 1) % selection_->count());
    return true;
  }
  if ((ctrl && event->keyval == GDK_KEY_Page_Up) ||
      (ctrlShift && event->keyval == GDK_KEY_ISO_Left_Tab)) {
    // Adding the count first keeps the value from going negative: from index 0 of four, (0 + 4 -
    // 1) % 4 = 3.
    selection_->select((selection_->index() + selection_->count() - 1) % selection_->count());
    return true;
  }
  if (modifiers == GDK_MOD1_MASK && event->keyval >= GDK_KEY_1 &&
      event->keyval < GDK_KEY_1 + static_cast<guint>(selection_->count())) {
    // Alt+1 gives 0 and, with four tabs, Alt+4 gives 3; Alt+5 fails the range test and goes to the
    // base class.
    selection_->select(static_cast<int>(event->keyval - GDK_KEY_1));
    return true;
  }
  return Gtk::Box::on_key_press_event(event);
}

}  // namespace crayonia
