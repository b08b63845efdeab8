/*
 * Starts the whole app under a test harness and checks its home screen from the outside: the title
 * and tab labels, the selected tab, keyboard focus, what a screen reader is told, and which route
 * the navigator ends on. A test builds its harness, in most cases waits until the app is ready,
 * sends clicks, keys or scrolls, then compares widgets with the controller's or navigator's state.
 * Two things outlive a harness: the preference file on disk, removed before each test, and the
 * process-wide icon theme. Whatever should affect the start, such as a stored language, must
 * therefore be in place before the harness is built.
 */
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "app/modules/widgets/shortcuts_window.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "main_loop.h"
#include "prefs/preference_store.h"
#include "widgets.h"

#include <atkmm/stateset.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/shortcutsshortcut.h>
#include <gtkmm/shortcutswindow.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

using testing_support::AppHarness;
using testing_support::runUntil;

// The title and tab labels read in one go, so a whole language can be compared at once. The
// position in tabs is the tab's index.
struct Texts {
  std::string title;
  std::vector<std::string> tabs;
};

// The title is picked by its style class, because the bar may hold other labels; with no such
// label it stays empty and the comparison fails. Tabs are looked up by name, tab-0 to tab-3, which
// fixes their order.
Texts shownTexts(AppHarness& app) {
  Texts texts;
  auto& bar = app.widget("home-title-bar");
  for (auto* label : testing_support::findAll<Gtk::Label>(bar)) {
    if (label->get_style_context()->has_class("title-bar-title")) texts.title = label->get_text();
  }
  for (int i = 0; i < 4; ++i) {
    texts.tabs.push_back(app.widget<Gtk::RadioButton>("tab-" + std::to_string(i)).get_label());
  }
  return texts;
}

// Asks the controller, not the widgets, so a test can tell whether the two agree. The result of
// find is dereferenced at once, so call this only while a harness is alive.
int selectedTab() {
  return state::find<crayonia::HomeController>()->tabController->index();
}

class HomeTest : public ::testing::Test {
 protected:
  // Runs before the test body builds its harness, so a language stored by an earlier test cannot
  // leak into the next start. Removing a file that does not exist is not an error.
  void SetUp() override { std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID)); }
};

// The labels stand in index order, so index 2 is Book here and Sách below.
const Texts kEnglish{"Crayonia", {"Newest", "Popular", "Book", "Draft"}};
const Texts kVietnamese{"Crayonia - Tranh tô màu", {"Mới nhất", "Phổ biến", "Sách", "Bản lưu"}};

TEST_F(HomeTest, StartsInThePlatformsLanguageFromTheFirstFrame) {
  struct Case {
    const char* lang;
    const Texts& expected;
  };
  // French has no expected texts of its own and must fall back to English. Each turn builds a new
  // harness, so each language gets a fresh start; the references in Case point to the constants
  // above, which outlive the loop.
  for (const Case& c : {Case{"en_US.UTF-8", kEnglish}, Case{"vi_VN.UTF-8", kVietnamese},
                        Case{"fr_FR.UTF-8", kEnglish}}) {
    AppHarness app({.lang = c.lang});
    // Read before waitUntilReady on purpose: a later read would miss a first frame that was in the
    // wrong language and then relabelled.
    Texts first = shownTexts(app);
    EXPECT_EQ(first.title, c.expected.title) << c.lang;
    EXPECT_EQ(first.tabs, c.expected.tabs) << c.lang;
    ASSERT_TRUE(app.waitUntilReady());
    EXPECT_EQ(shownTexts(app).tabs, c.expected.tabs) << c.lang << " after the screen is ready";
    EXPECT_EQ(selectedTab(), 0) << "Newest is selected";
  }
}

// The runner searches the app's icons before its window reads the theme (a desktop's title bar
// shows icons before the app runs); the app adding the folder again had the theme read again.
TEST_F(HomeTest, StartingLeavesAnIconThemeThatAlreadySearchesTheAppsIconsAsItIs) {
  const Glib::ustring folder = std::string(BUNDLE_DATA_DIR) + "/" + CRAYONIA_ASSET_ICONS;
  const auto timesSearched = [&] {
    const auto path = Gtk::IconTheme::get_default()->get_search_path();
    return std::count(path.begin(), path.end(), folder);
  };
  auto theme = Gtk::IconTheme::get_default();
  // The default theme is shared by the whole process, so the folder may already be there; adding
  // it only when absent makes the expected count 1 either way.
  if (timesSearched() == 0) theme->append_search_path(folder);
  ASSERT_TRUE(theme->has_icon("crayonia-brush-symbolic")) << "the folder holds the app's icons";
  int changes = 0;
  // Connected after the append above, whose own change signal would otherwise be counted. The
  // lambda refers to a local, so the connection must be cut before the test returns; that is why
  // the checks below are EXPECT, as a failing ASSERT would leave early and skip the disconnect.
  sigc::connection counting = theme->signal_changed().connect([&] { ++changes; });

  AppHarness app;
  EXPECT_TRUE(app.waitUntilReady());

  EXPECT_EQ(timesSearched(), 1);
  EXPECT_EQ(changes, 0) << "the theme was read again";
  counting.disconnect();
}

// The toolkit reads its icon theme at the first icon shown; the title bar's icons come just
// after the first frame, which does not wait for that.
TEST_F(HomeTest, TheTitleBarsIconsFollowTheFirstFrame) {
  AppHarness app;
  // Gives an empty string while the button has no image yet, so the wait below can poll it from
  // the start without failing.
  const auto iconOf = [&](const std::string& name) -> std::string {
    auto* image = dynamic_cast<Gtk::Image*>(app.widget<Gtk::Button>(name).get_image());
    return image ? image->get_icon_name() : "";
  };
  EXPECT_TRUE(runUntil([&] {
    return iconOf("search-button") == "system-search-symbolic" &&
           iconOf("more-button") == "view-more-symbolic";
  })) << "the icons are "
      << iconOf("search-button") << " and " << iconOf("more-button");
}

TEST_F(HomeTest, StoredLanguageRelabelsOnceReadyWithoutChangingTheSelectedTab) {
  testing_support::storeLanguageOnDisk("vi");
  AppHarness app({.lang = "en_US.UTF-8"});
  EXPECT_EQ(shownTexts(app).tabs, kEnglish.tabs) << "the first frame is in the platform's language";
  // Selected before the app is ready, so the relabelling meets a tab other than the default one.
  // Had 0 stayed selected, a reset to the first tab would go unnoticed.
  state::find<crayonia::HomeController>()->tabController->select(2);

  ASSERT_TRUE(app.waitUntilReady());
  const Texts texts = shownTexts(app);
  EXPECT_EQ(texts.title, kVietnamese.title);
  EXPECT_EQ(texts.tabs, kVietnamese.tabs);
  EXPECT_EQ(selectedTab(), 2);
  // The controller's index and the radio button's own state are separate, so both are checked.
  EXPECT_TRUE(app.widget<Gtk::RadioButton>("tab-2").get_active());
}

TEST_F(HomeTest, TabsAreChosenByClickKeyboardAndSwipeAndBuiltWhenFirstShown) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  auto& locator = app.root().locator();
  EXPECT_FALSE(locator.isCreated<crayonia::DraftImageController>());

  auto& draftTab = app.widget("tab-3");
  // A click needs a laid-out widget: the wait makes sure that x = 20 falls inside the tab.
  ASSERT_TRUE(runUntil([&] { return draftTab.get_allocated_width() > 100; }));
  testing_support::click(draftTab, 20, 20);
  EXPECT_EQ(selectedTab(), 3);
  EXPECT_TRUE(locator.isCreated<crayonia::DraftImageController>());
  EXPECT_FALSE(locator.isCreated<crayonia::PopularImageController>()) << "not shown yet";

  app.widget("tab-3").grab_focus();
  // The keys go to tab-3 throughout, though the selection moves: Left takes 3 to 2, Ctrl+Page Up
  // takes 2 to 1, and Alt+4 goes to index 3, as the digits count from one.
  testing_support::pressKey(app.widget("tab-3"), GDK_KEY_Left);
  EXPECT_EQ(selectedTab(), 2);
  testing_support::pressKey(app.widget("tab-3"), GDK_KEY_Page_Up, GDK_CONTROL_MASK);
  EXPECT_EQ(selectedTab(), 1);
  EXPECT_TRUE(locator.isCreated<crayonia::PopularImageController>());
  testing_support::pressKey(app.widget("tab-3"), GDK_KEY_4, GDK_MOD1_MASK);
  EXPECT_EQ(selectedTab(), 3);

  // The strip is one stop for Tab, at the selected tab, either way.
  app.widget("search-button").grab_focus();
  // GDK reports Shift+Tab as its own key, ISO_Left_Tab. The cast to unsigned gives both pairs one
  // type, which the braced list needs.
  for (auto [key, modifiers] :
       {std::pair{GDK_KEY_Tab, 0u}, std::pair{GDK_KEY_ISO_Left_Tab, unsigned(GDK_SHIFT_MASK)}}) {
    // The limit of ten presses turns a focus that never arrives into a failed assertion instead of
    // an endless loop.
    for (int press = 0; press < 10 && !app.widget("tab-3").is_focus(); ++press) {
      testing_support::pressKey(app.window(), key, modifiers);
    }
    ASSERT_TRUE(app.widget("tab-3").is_focus()) << "the selected tab";
    testing_support::pressKey(app.window(), key, modifiers);
    Gtk::Widget* after = app.window().get_focus();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->is_ancestor(app.widget("home-tab-strip"))) << "one press leaves the strip";
  }

  // Horizontal touchpad scrolling turns one page per gesture, whatever its length.
  auto& area = app.widget("home-pages");
  // Four steps of -1.5 add up to -6 and still turn one page, 3 to 2. The zero scroll with true
  // separates the gestures; without it the next steps would count as the same one. Then 2.0 and
  // 2.5, slightly slanted by 0.2, turn one page back to 3.
  for (double dx : {-1.5, -1.5, -1.5, -1.5}) testing_support::scroll(area, dx, 0);
  EXPECT_EQ(selectedTab(), 2);
  testing_support::scroll(area, 0, 0, true);
  for (double dx : {2.0, 2.5}) testing_support::scroll(area, dx, 0.2);
  EXPECT_EQ(selectedTab(), 3);
}

// A screen reader hears a list of page tabs and which one is selected, as the selection moves.
TEST_F(HomeTest, TheTabStripTellsAScreenReaderWhichTabIsSelected) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  EXPECT_EQ(app.widget("home-tab-strip").get_accessible()->get_role(), Atk::ROLE_PAGE_TAB_LIST);
  // Collects all selected indices, so none or two selected tabs fail the comparison as well as a
  // wrong one.
  const auto spoken = [&] {
    std::vector<int> selected;
    for (int i = 0; i < 4; ++i) {
      auto accessible = app.widget("tab-" + std::to_string(i)).get_accessible();
      EXPECT_EQ(accessible->get_role(), Atk::ROLE_PAGE_TAB);
      auto states = accessible->get_state_set();
      EXPECT_TRUE(states->contains_state(Atk::STATE_SELECTABLE));
      EXPECT_FALSE(states->contains_state(Atk::STATE_CHECKED)) << "a tab is not checked";
      if (states->contains_state(Atk::STATE_SELECTED)) selected.push_back(i);
    }
    return selected;
  };
  EXPECT_EQ(spoken(), std::vector<int>{0});
  auto& strip = app.widget("tab-0");
  strip.grab_focus();
  // From tab 0 this presses Right, Right, Left. The key is chosen by comparing the target with the
  // current index before the press; strip is the first tab, which receives all three.
  for (int expected : {1, 2, 1}) {
    testing_support::pressKey(strip, expected > selectedTab() ? GDK_KEY_Right : GDK_KEY_Left);
    EXPECT_EQ(spoken(), std::vector<int>{expected});
  }
  testing_support::click(app.widget("tab-3"), 10, 10);
  EXPECT_EQ(spoken(), std::vector<int>{3});
}

// Every accelerator the shortcuts window lists, split into single keys ("<Alt>1...<Alt>4" as
// it is written).
std::set<std::string> listedShortcuts(Gtk::Widget& window) {
  std::set<std::string> listed;
  for (auto* shortcut : testing_support::findAll<Gtk::ShortcutsShortcut>(window)) {
    std::istringstream keys(shortcut->property_accelerator().get_value());
    // Reading by whitespace turns "F1 <Control>question" into two entries, while "<Alt>1...<Alt>4"
    // has no space and stays one.
    for (std::string key; keys >> key;) listed.insert(key);
  }
  return listed;
}

TEST_F(HomeTest, KeysOpenTheSearchTheMenuAndTheShortcutsWindow) {
  AppHarness app;
  ASSERT_TRUE(app.waitUntilReady());
  auto& navigator = app.root().navigator();
  Gtk::Widget& tab = app.widget("tab-0");
  tab.grab_focus();

  testing_support::pressKey(tab, GDK_KEY_f, GDK_CONTROL_MASK);
  ASSERT_EQ(navigator.currentPath(), "/search");
  Gtk::Widget& field = app.onScreen("search-field");
  ASSERT_TRUE(runUntil([&] { return field.has_focus(); }));
  // Focus is moved away first, so that the field can only have regained it through Ctrl+F.
  app.onScreen("back-button").grab_focus();
  testing_support::pressKey(field, GDK_KEY_f, GDK_CONTROL_MASK);
  EXPECT_TRUE(field.has_focus()) << "Ctrl+F on the search screen goes back to the field";
  testing_support::pressKey(field, GDK_KEY_Escape);
  ASSERT_EQ(navigator.currentPath(), "/home");

  auto& more = app.widget<Gtk::MenuButton>("more-button");
  app.widget("tab-0").grab_focus();
  testing_support::pressKey(app.window(), GDK_KEY_F10);
  EXPECT_TRUE(more.get_active());
  testing_support::pressKey(*more.get_popup(), GDK_KEY_Escape);
  // The menu must be gone before the keys below are sent to the window.
  ASSERT_TRUE(runUntil([&] { return !more.get_popup()->get_visible(); }));

  // F1 and Ctrl+? open the shortcuts window; it lists the keys the app answers.
  for (auto [key, modifiers] :
       {std::pair{GDK_KEY_F1, 0u},
        std::pair{GDK_KEY_question, unsigned(GDK_CONTROL_MASK | GDK_SHIFT_MASK)}}) {
    testing_support::pressKey(app.window(), key, modifiers);
    ASSERT_TRUE(navigator.topIsDialog());
    Gtk::ShortcutsWindow* window = nullptr;
    // Hidden windows can still be among the toplevels, such as the one from the previous turn, so
    // only a visible one counts.
    for (Gtk::Window* toplevel : Gtk::Window::list_toplevels()) {
      if (auto* shortcuts = dynamic_cast<Gtk::ShortcutsWindow*>(toplevel);
          shortcuts && shortcuts->get_visible()) {
        window = shortcuts;
      }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->get_modal());
    EXPECT_EQ(window->get_transient_for(), &app.window());
    const std::set<std::string> listed = listedShortcuts(*window);
    // Entries must match the listed text exactly. The check goes one way: an extra shortcut in the
    // window does not fail it.
    for (const char* accelerator : {"F1",
                                    "<Control>question",
                                    "Escape",
                                    "<Alt>Left",
                                    "Tab",
                                    "<Shift>Tab",
                                    "<Control>w",
                                    "<Control>q",
                                    "<Control>f",
                                    "F10",
                                    "<Control>Page_Down",
                                    "<Control>Page_Up",
                                    "<Control>Tab",
                                    "<Control><Shift>Tab",
                                    "<Alt>1...<Alt>4",
                                    "<Control>z",
                                    "<Control>y",
                                    "<Control><Shift>z",
                                    "b",
                                    "e",
                                    "<Control>plus",
                                    "<Control>minus",
                                    "<Control>0",
                                    "<Control>s",
                                    "<Control>p",
                                    "Left",
                                    "Right",
                                    "Up",
                                    "Down",
                                    "plus",
                                    "minus",
                                    "0",
                                    "F5",
                                    "<Control>r"}) {
      EXPECT_TRUE(listed.contains(accelerator)) << accelerator;
    }
    // The second turn relies on this too: with the route still open, topIsDialog would hold before
    // its key had done anything.
    window->hide();  // as its close button and Escape do
    EXPECT_FALSE(navigator.topIsDialog()) << "closing the window closes its route";
  }
}

TEST_F(HomeTest, MoreMenuHoldsOneSettingEntryThatOpensTheSettings) {
  AppHarness app;
  auto& menuButton = app.widget("more-button");
  Gtk::Menu* menu = dynamic_cast<Gtk::MenuButton&>(menuButton).get_popup();
  ASSERT_NE(menu, nullptr);
  auto items = menu->get_children();
  ASSERT_EQ(items.size(), 1u);
  auto* item = dynamic_cast<Gtk::MenuItem*>(items[0]);
  EXPECT_EQ(item->get_label(), "Setting");
  int height = 0;
  int natural = 0;
  // The first argument receives the minimum height, so the entry must keep 48 even when squeezed;
  // the natural height is not checked.
  item->get_preferred_height(height, natural);
  EXPECT_GE(height, 48);

  item->activate();
  EXPECT_EQ(app.root().navigator().currentPath(), "/setting");
}

TEST_F(HomeTest, SearchActionOpensTheSearchScreen) {
  AppHarness app;
  // There is no wait for readiness or for the route, so the button must work from the start and
  // change the path at once.
  dynamic_cast<Gtk::Button&>(app.widget("search-button")).clicked();
  EXPECT_EQ(app.root().navigator().currentPath(), "/search");
}

}  // namespace
