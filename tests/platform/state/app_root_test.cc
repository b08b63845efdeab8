/*
 * Runs a whole application root in a real window and checks how routes, controllers, dialogs,
 * snack bars, the loading overlay and translations work together. Opening a route runs its
 * binding, which registers controllers, and then its builder, whose lookup creates one; leaving
 * the route closes it. Controllers write their lifecycle into a shared journal, which the tests
 * compare line by line. The fixture installs the journal before it builds the root and removes it
 * after the root is gone. Snack bar time comes from a manual clock, while frames and delays need
 * the main loop to run.
 */
#include "state/app_root.h"

#include "async/delay.h"
#include "async/spawn.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "state/observable.h"
#include "state/translated.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using state::AppRoot;
using testing_support::runUntil;

// Bindings register controllers without a factory, so they are built with no arguments and cannot
// be handed a journal; they reach it through this pointer. It must be set whenever a controller
// can write.
std::vector<std::string>* journal = nullptr;

// Writes one line for each lifecycle hook, such as "detail:init", so that order and repetition
// show in a plain comparison.
class Recording : public state::Controller {
 public:
  explicit Recording(std::string name) : name_(std::move(name)) {}
  void onInit() override { journal->push_back(name_ + ":init"); }
  void onReady() override { journal->push_back(name_ + ":ready"); }
  void onClose() override { journal->push_back(name_ + ":close"); }

 private:
  std::string name_;
};

struct HomeScreenController : Recording {
  HomeScreenController() : Recording("home") {}
};
struct DetailController : Recording {
  DetailController() : Recording("detail") {}

  // A load that completes after a while, as a network response does.
  async::Task<void> load() {
    // Holds the controller alive across the delay. Its route may be popped meanwhile, and the
    // lines after the delay would then touch a destroyed object.
    auto self = shared<DetailController>();
    co_await async::delay(std::chrono::milliseconds(20));
    self->loaded.set(true);
    journal->push_back(std::string("detail:loaded closed=") + (self->isClosed() ? "yes" : "no"));
  }
  state::Observable<bool> loaded{false};
};
struct TabController : Recording {
  TabController() : Recording("tab") {}
};

class HomeBinding : public state::Binding {
 public:
  void dependencies() override {
    // Only registers the types. The home screen looks up the first of them, while the tab
    // controller stays uncreated until a test asks for it.
    AppRoot::current().locator().lazyPut<HomeScreenController>();
    AppRoot::current().locator().lazyPut<TabController>();
  }
};

class DetailBinding : public state::Binding {
 public:
  void dependencies() override { AppRoot::current().locator().lazyPut<DetailController>(); }
};

// A screen that looks its controller up while it is built, and shows its route's title.
template <typename C>
std::unique_ptr<Gtk::Widget> screen(const std::string& name) {
  // The lookup is made for its effect: it creates the controller while this route is being opened,
  // which ties the controller to the route.
  state::find<C>();
  auto label = std::make_unique<Gtk::Label>(name);
  label->set_name(name);
  const auto& arguments = AppRoot::current().navigator().arguments();
  // A route opened without arguments has null here, so the type is checked before the title is
  // read.
  if (arguments.is_object() && arguments.contains("book_title")) {
    label->set_text(arguments["book_title"].get<std::string>());
  }
  return label;
}

std::unique_ptr<Gtk::Widget> fixedSize(int width, int height) {
  auto box = std::make_unique<Gtk::Label>("dialog");
  box->set_name("dialog-content");
  // A size request is a minimum, larger here than the short text needs, so a test can wait for
  // exactly this width.
  box->set_size_request(width, height);
  return box;
}

class AppRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the root is built, since opening the initial route creates a controller that
    // writes to the journal.
    journal = &lines;
    state::AppRootSettings settings;
    settings.title = "Test";
    settings.initialRoute = "/home";
    settings.routes = {
        {"/home", [] { return screen<HomeScreenController>("home-screen"); },
         std::make_shared<HomeBinding>()},
        {"/detail", [] { return screen<DetailController>("detail-screen"); },
         std::make_shared<DetailBinding>()},
    };
    settings.translations = {{"en_US", {{"greeting", "Hello"}}},
                             {"vi_VN", {{"greeting", "Xin chào"}}}};
    settings.locale = state::Locale::parse("en_US");
    settings.fallbackLocale = state::Locale::parse("en_US");
    auto manual = std::make_unique<state::ManualClock>();
    // Keeps a plain pointer before ownership moves into the settings and on to the root. It is
    // usable only while the root lives.
    clock = manual.get();
    settings.clock = std::move(manual);

    window.set_default_size(800, 600);
    root = std::make_unique<AppRoot>(std::move(settings));
    window.add(*root);
    root->show();
    testing_support::showAndWait(window);
  }

  void TearDown() override {
    // The root goes first, so that controllers closing along with it still have a journal to write
    // to.
    root.reset();
    journal = nullptr;
  }

  state::Navigator& navigator() { return root->navigator(); }
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::vector<std::string> lines;
  state::ManualClock* clock = nullptr;
  Gtk::Window window;
  std::unique_ptr<AppRoot> root;
};

TEST_F(AppRootTest, ControllerLifecycleRunsInitAtLookupReadyAfterFrameCloseWhenPopped) {
  // Waits for the home controller's ready line before clearing; otherwise it could turn up later
  // among the lines of the detail route.
  ASSERT_TRUE(runUntil([&] { return has("home:ready"); }));
  lines.clear();

  navigator().toNamed("/detail");
  // Compared before the main loop runs again: init happened inside toNamed, while ready is still
  // to come.
  EXPECT_EQ(lines, std::vector<std::string>{"detail:init"}) << "ready waits for a frame";
  ASSERT_TRUE(runUntil([&] { return has("detail:ready"); }));

  EXPECT_TRUE(navigator().pop());
  EXPECT_EQ(lines, (std::vector<std::string>{"detail:init", "detail:ready", "detail:close"}));
  // Popping drops the registration as well as the controller, and leaves the controller of the
  // route beneath alone.
  EXPECT_FALSE(root->locator().isRegistered<DetailController>());
  EXPECT_TRUE(root->locator().isCreated<HomeScreenController>());
}

TEST_F(AppRootTest, LateCompletionUpdatesTheRemovedControllerOnly) {
  navigator().toNamed("/detail");
  // A weak pointer, so the test does not keep the controller alive itself. Once the route is
  // popped, the running load is the only owner left.
  std::weak_ptr<DetailController> detail = state::find<DetailController>();
  async::spawn(detail.lock()->load());
  navigator().pop();
  EXPECT_TRUE(has("detail:close"));
  EXPECT_FALSE(detail.expired()) << "the running load keeps it";

  // The controller goes when the coroutine finishes and gives up its own pointer. By then the load
  // has written its line, with the controller already closed.
  ASSERT_TRUE(runUntil([&] { return detail.expired(); }));
  EXPECT_TRUE(has("detail:loaded closed=yes"));
  EXPECT_FALSE(root->locator().isRegistered<DetailController>());
}

TEST_F(AppRootTest, ControllersFirstShownLaterBelongToTheRouteThenCurrent) {
  // A tab page looks its controller up long after its route opened.
  EXPECT_FALSE(root->locator().isCreated<TabController>());
  // Home is the current route at this moment, so the tab controller belongs to it and outlives the
  // detail route opened and popped next.
  state::find<TabController>();
  navigator().toNamed("/detail");
  navigator().pop();
  EXPECT_TRUE(root->locator().isCreated<TabController>()) << "it belongs to /home";
}

TEST_F(AppRootTest, ReplacedRouteLeavesTheStackWithItsControllers) {
  navigator().toNamed("/detail");
  lines.clear();
  navigator().replace([] { return std::make_unique<Gtk::Label>("paint"); }, "paint");

  EXPECT_EQ(lines, std::vector<std::string>{"detail:close"});
  // Replacing swaps the top route without growing the stack: home and paint make two.
  EXPECT_EQ(navigator().depth(), 2u);
  EXPECT_EQ(navigator().currentPath(), "paint");
  EXPECT_FALSE(root->locator().isRegistered<DetailController>());

  // Replacing the root route closes its controllers too; a new home registers afresh.
  navigator().pop();
  lines.clear();
  navigator().replace([] { return std::make_unique<Gtk::Label>("paint"); }, "paint");
  EXPECT_EQ(lines, std::vector<std::string>{"home:close"});
  // Home's binding registered this type, but nothing in this test looked it up, so it has no close
  // line in the journal.
  EXPECT_FALSE(root->locator().isRegistered<TabController>()) << "unused registration forgotten";
  navigator().offAndToNamed("/home");
  // The only route on the stack is exchanged for a new home, so the depth stays at one.
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_TRUE(root->locator().isCreated<HomeScreenController>());
}

TEST_F(AppRootTest, ArgumentsBelongToTheirRoute) {
  navigator().toNamed("/detail", {{"book_id", 7}, {"book_title", "Cats"}});
  auto* label = dynamic_cast<Gtk::Label*>(navigator().currentWidget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get_text(), "Cats");
  EXPECT_EQ(navigator().arguments()["book_id"].get<int>(), 7);
  navigator().pop();
  // Home was opened without arguments, and they are read from whichever route is on top.
  EXPECT_TRUE(navigator().arguments().is_null());
}

TEST_F(AppRootTest, UnknownPathIsLoggedAndOpensNothing) {
  std::vector<std::string> logged;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
  EXPECT_FALSE(navigator().toNamed("/nowhere"));
  EXPECT_EQ(navigator().depth(), 1u);
  // Comparing the whole list also proves that exactly one record was written.
  EXPECT_EQ(logged, std::vector<std::string>{"Error: Navigator: No route is named /nowhere"});
}

TEST_F(AppRootTest, GoingBackClosesTheSnackBarFirstThenTheTopRoute) {
  navigator().toNamed("/detail");
  root->snackBars().show({"Saved", "object-select-symbolic", Gdk::RGBA("green")});
  root->snackBars().show({"Again", "object-select-symbolic", Gdk::RGBA("green")});

  // Four steps back: the first closes "Saved" and brings up "Again", the second closes "Again",
  // the third pops the detail route, and the fourth finds only the root route and returns false.
  EXPECT_TRUE(root->back());
  EXPECT_EQ(navigator().depth(), 2u) << "only the bar closed";
  EXPECT_EQ(root->snackBars().current()->message, "Again");
  EXPECT_TRUE(root->back());
  EXPECT_TRUE(root->back());
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_FALSE(root->back()) << "nothing lies beneath the root route";
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(AppRootTest, EscapeGoesBack) {
  navigator().toNamed("/detail");
  // The key is sent once the new screen is mapped, so that it reaches a window showing that
  // screen.
  runUntil([&] { return navigator().currentWidget()->get_mapped(); });
  testing_support::pressKey(*root, GDK_KEY_Escape);
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(AppRootTest, SnackBarFloatsAtTheBottomWithItsMessage) {
  root->snackBars().show({"Deleted successfully!", "object-select-symbolic", Gdk::RGBA("green")});
  auto* bar = testing_support::findByName(*root, "snack-bar");
  ASSERT_NE(bar, nullptr);
  auto labels = testing_support::findAll<Gtk::Label>(*bar);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->get_text(), "Deleted successfully!");
  // Laid out along the bottom edge of the window, a margin above it, where the pointer reaches
  // what lies beneath.
  int x = 0;
  int bottom = 0;
  // A widget has a placeholder size until it is laid out, hence the check on its height. The bar's
  // lower edge must then lie 16 pixels above that of the root: at 584 in a root 600 high.
  EXPECT_TRUE(runUntil([&] {
    const int height = bar->get_allocated_height();
    return bar->get_mapped() && height > 20 &&
           bar->translate_coordinates(*root, 0, height, x, bottom) &&
           bottom == root->get_allocated_height() - 16;
  })) << bottom;

  // The manual clock moves at once, so the bar's two seconds pass without waiting.
  clock->advance(2000ms);
  EXPECT_FALSE(root->snackBars().isShowingOrWaiting());
}

TEST_F(AppRootTest, DialogClosesOnATapOutsideButNotInside) {
  root->navigator().showDialog([] { return fixedSize(200, 100); });
  ASSERT_TRUE(navigator().topIsDialog());
  Gtk::Widget* content = navigator().currentWidget();
  // The click positions below mean something only after layout, so this waits until the content
  // has the width it asked for.
  ASSERT_TRUE(runUntil([&] { return content->get_allocated_width() == 200; }));

  testing_support::click(*content, 100, 50);
  EXPECT_TRUE(navigator().topIsDialog()) << "a tap inside keeps the dialog";

  Gtk::Widget* barrier = testing_support::findByName(*root, "dialog-barrier");
  ASSERT_NE(barrier, nullptr);
  // Aimed near the barrier's own corner, away from its middle.
  testing_support::click(*barrier, 5, 5);
  EXPECT_FALSE(navigator().topIsDialog());
  EXPECT_EQ(navigator().depth(), 1u);
}

TEST_F(AppRootTest, DialogIsARouteForGoingBack) {
  navigator().toNamed("/detail");
  // The option rules out taps only; going back still closes the dialog. Home, detail and dialog
  // make a depth of three.
  navigator().showDialog([] { return fixedSize(100, 100); }, {.dismissOnTapOutside = false});
  EXPECT_EQ(navigator().depth(), 3u);
  EXPECT_TRUE(root->back());
  EXPECT_EQ(navigator().currentPath(), "/detail");
  EXPECT_TRUE(root->locator().isCreated<DetailController>());
}

TEST_F(AppRootTest, LoadingOverlayHoldsBackGoingBackUnlessInputMayPass) {
  navigator().toNamed("/detail");
  root->loading().present();
  // While the overlay blocks input, back reports false and leaves the detail route open.
  EXPECT_FALSE(root->back());
  // Presenting again changes the mode of the overlay already shown. Calls are not counted: the
  // single dismiss below hides it after two presents.
  root->loading().present(true);
  EXPECT_TRUE(root->back());
  root->loading().dismiss();
  EXPECT_FALSE(root->loading().isShowing());
}

TEST_F(AppRootTest, TranslatedTextsFollowTheLocale) {
  Gtk::Label label;
  state::translate(label, "greeting");
  Gtk::Button button;
  // The callback runs once on registration, as the button has its text before any change of
  // locale.
  state::onLocaleChange(button, [&button] { state::setLabel(button, state::tr("greeting")); });
  EXPECT_EQ(label.get_text(), "Hello");
  EXPECT_EQ(button.get_label(), "Hello");

  // The same locale installed again leaves the widgets as they are: the toolkit would lay them
  // out again, and give the button a new label.
  int labelSets = 0;
  label.property_label().signal_changed().connect([&] { ++labelSets; });
  // Setting a button's label can replace the child widget, so the child's identity shows whether
  // the label was set again.
  Gtk::Widget* buttonLabel = button.get_child();
  root->translations().setLocale(state::Locale::parse("en_US"));
  EXPECT_EQ(labelSets, 0);
  EXPECT_EQ(button.get_child(), buttonLabel);

  root->translations().setLocale(state::Locale::parse("vi_VN"));
  EXPECT_EQ(label.get_text(), "Xin chào");
  EXPECT_EQ(button.get_label(), "Xin chào");
  EXPECT_EQ(labelSets, 1);
  // A key without a translation comes back as its own text.
  EXPECT_EQ(state::tr("missing"), "missing");
}

TEST_F(AppRootTest, OnlyOneRootAtATime) {
  // The fixture's root already exists, so a second must throw, and the failed attempt must leave
  // the current root in place.
  EXPECT_THROW(AppRoot(state::AppRootSettings{}), std::logic_error);
  EXPECT_EQ(&AppRoot::current(), root.get());
}

}  // namespace
