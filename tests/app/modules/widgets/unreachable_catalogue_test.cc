// The catalogue screens when the catalogue server cannot be reached although the machine has
// a connection: a stopped server on 127.0.0.1, or one that takes requests and never answers.
#include "app/common/app_config.h"
#include "app/common/mixin/error_handling_mixin.h"
#include "app/helper/http_client_helper.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "prefs/preference_store.h"
#include "scripted_server.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <filesystem>
#include <functional>

namespace {

using namespace crayonia;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::AppHarness;
using testing_support::runUntil;
using testing_support::ScriptedServer;

// What the connection kind says on a machine whose catalogue is on its own loopback.
class AlwaysConnected : public net::Reachability {
 public:
  // Finishes without waiting, and gives the same answer whatever network the test machine has.
  async::Task<net::Connection> connection() override { co_return net::Connection::Network; }
};

const std::string kNetworkError =
    "A Network Problem occurred. Please Check Your Network Connection!";

// One page with one record under both list names, which every catalogue list can read.
std::string onePage() {
  const json record = {{"id", 1},           {"name", "Owl"},
                       {"image_url", ""},   {"coloring_url", ""},
                       {"created_at", "c"}, {"updated_at", "u"}};
  // The inner braces around the record make an array of one. With a single page in total, a list
  // that has read this answer has no further page to ask for.
  return json{{"pagination", {{"total_pages", 1}}},
              {"coloring_images", {record}},
              {"coloring_books", {record}}}
      .dump();
}

// A row of the table that failThenRetry works through. Controller and operation form the start of
// the expected log line. The request has no leading slash because it is joined to the server root
// in that line; the same text is later compared with what the retry asks for.
struct Screen {
  const char* view;        // the screen's widget name
  const char* controller;  // the class that logs its failures
  const char* operation;   // its log tag
  const char* request;     // what its first load asks for
  std::function<void(AppHarness&)> open;
};

void selectTab(AppHarness&, int index) {
  // Looks up the running app's home controller, so it may only be called once start() has built
  // the app.
  state::find<HomeController>()->tabController->select(index);
}

// The first row opens nothing, since the home screen starts on that tab. The ids passed to the two
// detail screens come back in their paths, as book_id 5 does in "coloring_books/5". Those two rows
// share an operation, so only the controller tells their log lines apart.
const Screen kScreens[] = {
    {"newest-image-view", "NewestImageController", "getNewestImagePagination",
     "api/v1/coloring_images?page=1", [](AppHarness&) {}},
    {"popular-image-view", "PopularImageController", "getPopularImages",
     "api/v1/coloring_images/popular?page=1", [](AppHarness& app) { selectTab(app, 1); }},
    {"coloring-book-view", "ColoringBookController", "getColoringBooks", "api/v1/coloring_books",
     [](AppHarness& app) { selectTab(app, 2); }},
    {"coloring-book-detail-view", "ColoringBookDetailController", "getColoringImageBook",
     "api/v1/coloring_books/5?page=1",
     [](AppHarness& app) {
       app.root().navigator().toNamed("/coloring-book-detail",
                                      {{"book_id", 5}, {"book_title", "Animals"}});
     }},
    {"book-detail-view", "BookDetailController", "getColoringImageBook",
     "api/v1/coloring_books/7?page=1",
     [](AppHarness& app) {
       app.root().navigator().toNamed("/book-detail", {{"book_id", 7}, {"book_title", "Birds"}});
     }},
    {"search-view", "SearchController", "getSearchImages",
     "api/v1/coloring_images/search?page=1&q=owl",
     [](AppHarness& app) {
       app.root().navigator().toNamed("/search");
       // Setting the text is enough to start the search; no Enter key is sent.
       app.onScreen<Gtk::Entry>("search-field").set_text("owl");
     }},
};

class UnreachableCatalogueTest : public ::testing::Test {
 protected:
  // Refused means that nothing listens, so connecting fails. Silent means that the request arrives
  // but its answer is held back until the client's time runs out.
  enum class Failure { Refused, Silent };

  void SetUp() override {
    // Settings saved by an earlier run must be gone before an app starts. Removing a file that
    // does not exist is no error.
    std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID));
    // The script reads the flag at each request, so a test can switch between silence and answers
    // without setting a new script.
    server.setScript([this](const ScriptedServer::Request&) {
      return ScriptedServer::Response{.status = 200, .body = onePage(), .held = silent};
    });
  }

  void start(std::string lang = "en_US.UTF-8") {
    // The new harness is built before the assignment destroys an old one, so a test that starts
    // several apps has to reset the pointer in between, as failThenRetry does at its end.
    app = std::make_unique<AppHarness>(AppHarness::Options{.lang = std::move(lang)});
  }

  CatalogueGridView& gridOf(const std::string& view) {
    auto grids = testing_support::findAll<CatalogueGridView>(app->widget(view));
    // Throwing with the view's name fails the test with a readable message, where front() on an
    // empty list would be undefined behaviour.
    if (grids.empty()) throw std::runtime_error(view + " has no catalogue grid");
    return *grids.front();
  }

  static Gtk::Button& retryButton(CatalogueGridView& grid) {
    return dynamic_cast<Gtk::Button&>(*testing_support::findByName(grid, "catalogue-retry-button"));
  }

  std::string shownNotice() {
    const auto& bar = app->root().snackBars().current();
    // With no notice on show this gives an empty text, so a comparison fails with both texts
    // printed.
    return bar ? bar->message : "";
  }

  // Opens `screen` while the catalogue fails as `failure` says, then brings the server back
  // and tries again from the screen.
  void failThenRetry(const Screen& screen, Failure failure) {
    SCOPED_TRACE(screen.view);
    // The server has to be down before the app starts, because the home screen loads its first tab
    // by itself.
    if (failure == Failure::Refused) server.stop();
    silent = failure == Failure::Silent;
    // Lines from the previous screen would otherwise satisfy the search below.
    logged.clear();
    start();
    // The home screen's first tab fails first; its notice goes before the screen opens, so
    // the one that follows is the screen's own.
    auto& newest = gridOf("newest-image-view");
    ASSERT_TRUE(runUntil([&] { return newest.offersRetry(); }));
    // One side is a std::string, so the characters are compared and not the addresses of two
    // literals.
    if (screen.view != std::string("newest-image-view")) {
      app->root().snackBars().closeCurrent();
      screen.open(*app);
    }
    auto& grid = gridOf(screen.view);
    // For the first row this is the grid already waited for, so it holds at once; the other
    // screens have a load of their own to fail.
    ASSERT_TRUE(runUntil([&] { return grid.offersRetry(); }));
    EXPECT_FALSE(grid.showsPlaceholder());
    EXPECT_EQ(shownNotice(), kNetworkError);
    app->root().snackBars().closeCurrent();
    EXPECT_FALSE(app->root().snackBars().isShowingOrWaiting()) << "one notice, not one per try";

    const std::string head =
        std::string("Error: ") + screen.controller + ": " + screen.operation + " - error: ";
    // The home screen's failure is logged too, so the line is searched for by its start and not
    // taken by position.
    const auto line = std::find_if(logged.begin(), logged.end(),
                                   [&](const std::string& text) { return text.starts_with(head); });
    ASSERT_NE(line, logged.end()) << "no line starts with " << head;
    // Only the time-out text is compared in full; for a refused connection the start of the line
    // is enough. The 1500 ms come from the time-outs set by the calling test, so the two must
    // change together.
    if (failure == Failure::Silent) {
      EXPECT_EQ(*line, head + "No whole answer to GET " + server.root() + screen.request +
                           " within 1500 ms");
    }

    // The server must answer again before the button is pressed, and the requests of the failed
    // loads must be forgotten, or the count of one below would include them.
    if (failure == Failure::Refused) server.listen();
    silent = false;
    server.clearRequests();
    Gtk::Button& retry = retryButton(grid);
    EXPECT_TRUE(retry.get_mapped());
    // This emits the signal directly and would work on a hidden button too, which is why the
    // button is first checked to be mapped.
    retry.clicked();
    ASSERT_TRUE(runUntil([&] { return !grid.offersRetry() && grid.grid().count() == 1; }))
        << "logged: " << testing::PrintToString(logged);
    EXPECT_FALSE(grid.showsPlaceholder());
    ASSERT_EQ(server.requests().size(), 1u) << "only the screen that was retried asks again";
    const auto& asked = server.requests()[0];
    // The server reports the path with its leading slash, and the query apart from it.
    // "/api/v1/coloring_images" and "page=1" become "api/v1/coloring_images?page=1"; the list of
    // books has no query and gets no question mark.
    EXPECT_EQ(asked.path.substr(1) + (asked.rawQuery.empty() ? "" : "?" + asked.rawQuery),
              screen.request);
    EXPECT_FALSE(app->root().snackBars().isShowingOrWaiting());
    // Ends this app here, so the next screen starts with a fresh one.
    app.reset();
  }

  // The order of these members matters. The server comes first because its root is used to set up
  // the next-but-one. The app comes last, so it is destroyed first, while the server, the
  // overrides and the log sink it may still use are in place.
  ScriptedServer server;
  bool silent = false;
  AppConfig::ScopedServerRoot root{server.root()};
  ErrorHandlingMixin::ScopedReachability reachability{std::make_shared<AlwaysConnected>()};
  // Long enough for an answer on a busy machine under the sanitizers; the tests of a silent
  // server shorten it for themselves.
  HttpClientHelper::ScopedTimeouts timeouts{{.connect = 5s, .whole = 15s}};
  std::vector<std::string> logged;
  // Keeps each record in its formatted form, the one the tests compare. The sink writes to the
  // list above it, which therefore has to be built earlier and destroyed later.
  devlog::ScopedSink sink{
      [this](const devlog::Record& record) { logged.push_back(devlog::format(record)); }};
  std::unique_ptr<AppHarness> app;
};

TEST_F(UnreachableCatalogueTest, ARefusedConnectionShowsTheNoticeAndARetryThatLoadsLater) {
  for (const Screen& screen : kScreens) failThenRetry(screen, Failure::Refused);
}

TEST_F(UnreachableCatalogueTest, AServerThatNeverAnswersEndsTheLoadAfterTheTimeOut) {
  // Built after the fixture's own time-outs, so it replaces them until the test ends. Every screen
  // here has to wait out the whole limit, which would be slow at 15 seconds.
  HttpClientHelper::ScopedTimeouts silentSoon{{.connect = 5s, .whole = 1500ms}};
  for (const Screen& screen : kScreens) failThenRetry(screen, Failure::Silent);
}

TEST_F(UnreachableCatalogueTest, ListsThatFailTogetherShowOneNotice) {
  server.stop();
  start();
  // The tabs are chosen without waiting for the first list to fail, so the three failures can fall
  // close together.
  selectTab(*app, 1);
  selectTab(*app, 2);
  for (const char* view : {"newest-image-view", "popular-image-view", "coloring-book-view"}) {
    auto& grid = gridOf(view);
    ASSERT_TRUE(runUntil([&] { return grid.offersRetry(); })) << view;
  }
  EXPECT_EQ(shownNotice(), kNetworkError);
  // If each list had queued a notice of its own, another would be showing or waiting once this one
  // is closed.
  app->root().snackBars().closeCurrent();
  EXPECT_FALSE(app->root().snackBars().isShowingOrWaiting());
}

TEST_F(UnreachableCatalogueTest, AFurtherPageThatNeverComesEndsItsSpinner) {
  HttpClientHelper::ScopedTimeouts silentSoon{{.connect = 5s, .whole = 1500ms}};
  // Replaces the fixture's script before the app starts. Page 1 is answered at once with 24
  // records and says that there are two pages; page 2 is held. The lookup of "page" throws for a
  // request without one, so this script suits only paged lists.
  server.setScript([](const ScriptedServer::Request& request) {
    json list = json::array();
    for (int i = 0; i < 24; ++i) {
      list.push_back({{"id", i},
                      {"name", "P"},
                      {"image_url", ""},
                      {"coloring_url", ""},
                      {"created_at", "c"},
                      {"updated_at", "u"}});
    }
    return ScriptedServer::Response{
        .status = 200,
        .body = json{{"pagination", {{"total_pages", 2}}}, {"coloring_images", list}}.dump(),
        .held = request.query.at("page") == "2"};
  });
  start();
  auto newest = state::find<NewestImageController>();
  auto& grid = gridOf("newest-image-view");
  // The first page must be loaded and on screen before the scroll, so that the scroll is what asks
  // for the second.
  ASSERT_TRUE(runUntil([&] { return newest->images.size() == 24 && grid.get_mapped(); }));
  Gtk::Widget& footer = *testing_support::findByName(grid, "catalogue-footer");
  newest->scrollPosition.setOffset(1);
  // Catches the moment when the second request has arrived and its answer is still held; only then
  // is the spinner's end worth waiting for.
  ASSERT_TRUE(runUntil([&] { return footer.get_visible() && server.requests().size() == 2; }));
  ASSERT_TRUE(runUntil([&] { return !newest->isLoadingMore.get(); }));
  EXPECT_FALSE(footer.get_visible());
  EXPECT_EQ(shownNotice(), kNetworkError);
  EXPECT_EQ(newest->images.size(), 24u);
  EXPECT_FALSE(grid.offersRetry()) << "the pages already shown stay";
  // The whole log is compared, so this also shows that the first page logged nothing and that the
  // failure was logged once.
  EXPECT_EQ(logged, std::vector<std::string>{
                        "Error: NewestImageController: getNewestImagePagination - error: "
                        "No whole answer to GET " +
                        server.root() + "api/v1/coloring_images?page=2 within 1500 ms"});
}

TEST_F(UnreachableCatalogueTest, TheRetryIsTranslatedAndTheKeyboardReachesIt) {
  server.stop();
  start("vi_VN.UTF-8");
  ASSERT_TRUE(app->waitUntilReady());
  auto& grid = gridOf("newest-image-view");
  ASSERT_TRUE(runUntil([&] { return grid.offersRetry(); }));
  EXPECT_EQ(shownNotice(), "Đã xảy ra sự cố mạng. Vui lòng kiểm tra kết nối mạng của bạn!");
  Gtk::Button& retry = retryButton(grid);
  // The visible label is short, while the accessible name also says what is loaded again, so the
  // two are checked apart.
  auto labels = testing_support::findAll<Gtk::Label>(retry);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->get_text(), "Thử lại");
  EXPECT_EQ(retry.get_accessible()->get_name(), "Thử tải lại các hình ảnh");
  // Once the notice has gone, a line beside the control still says why.
  app->root().snackBars().closeCurrent();
  auto& line =
      dynamic_cast<Gtk::Label&>(*testing_support::findByName(grid, "catalogue-unreachable"));
  EXPECT_TRUE(line.get_mapped());
  EXPECT_EQ(line.get_text(), "Không kết nối được tới kho tranh.");

  // The limit of 40 presses ends the loop if Tab never gets there, and the check after it then
  // fails.
  for (int presses = 0; presses < 40 && !retry.is_focus(); ++presses) {
    testing_support::pressKey(retry, GDK_KEY_Tab);
  }
  ASSERT_TRUE(retry.is_focus()) << "Tab reaches the retry control";
  server.listen();
  // Return goes through the key handling that a user relies on, unlike the direct signal in
  // failThenRetry.
  testing_support::pressKey(retry, GDK_KEY_Return);
  ASSERT_TRUE(runUntil([&] { return !grid.offersRetry() && grid.grid().count() == 1; }));
}

// Does not use the fixture, whose 5 and 15 seconds would hide the defaults.
TEST(HttpClientHelper, ClientsWaitTenSecondsToConnectAndThirtyForTheWholeAnswer) {
  EXPECT_EQ(HttpClientHelper::instance().newClient()->timeouts(),
            (net::Timeouts{.connect = 10s, .whole = 30s}));
  {
    // A client made inside the block gets the shorter limits, and one made after it gets the
    // defaults again, so leaving the scope restores them.
    HttpClientHelper::ScopedTimeouts shorter({.connect = 1s, .whole = 2s});
    EXPECT_EQ(HttpClientHelper::instance().newClient()->timeouts().whole, 2s);
  }
  EXPECT_EQ(HttpClientHelper::instance().newClient()->timeouts().whole, 30s);
}

}  // namespace
