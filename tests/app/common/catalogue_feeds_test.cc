// The catalogue controllers against a real HTTP server on 127.0.0.1, inside the whole app.
#include "app/common/app_config.h"
#include "app/common/mixin/error_handling_mixin.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/helper/device_helper.h"
#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "app/modules/search/controllers/search_controller.h"
#include "app_harness.h"
#include "async/spawn.h"
#include "crayonia_config.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "prefs/preference_store.h"
#include "scripted_server.h"

#include <gtest/gtest.h>
#include <sigc++/trackable.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using namespace crayonia;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::AppHarness;
using testing_support::runUntil;
using testing_support::ScriptedServer;

// A connection that the test switches on and off, counting how often it was asked.
class SwitchableReachability : public net::Reachability {
 public:
  // The count goes up before the answer and whatever the answer is, so a test can wait on `checks`
  // to learn that a load got as far as asking, even offline.
  async::Task<net::Connection> connection() override {
    ++checks;
    co_return online ? net::Connection::Network : net::Connection::None;
  }
  bool online = true;
  int checks = 0;
};

// The picture addresses point at port 1 and not at the scripted server, so fetching a picture adds
// nothing to the requests a test counts.
json record(std::int64_t id) {
  return {{"id", id},
          {"name", "Picture " + std::to_string(id)},
          {"image_url", "http://127.0.0.1:1/" + std::to_string(id) + ".png"},
          {"coloring_url", "http://127.0.0.1:1/" + std::to_string(id) + "-lines.png"},
          {"created_at", "2024-01-01"},
          {"updated_at", "2024-01-02"}};
}

// Page `page` of a feed of `totalPages` pages with two records each, under `list`.
std::string feedPage(int page, int totalPages, const char* list = "coloring_images") {
  // The ids tell which page a record came from: page 2 holds 21 and 22. A list of ids therefore
  // shows both which pages arrived and in what order.
  return json{{"pagination", {{"total_pages", totalPages}, {"page", page}}},
              {list, {record(page * 10 + 1), record(page * 10 + 2)}}}
      .dump();
}

// Answers every page request of `path` with pages of a feed of `totalPages`.
void servePages(ScriptedServer& server, int totalPages) {
  // Takes the count by value, since the script runs long after this call has returned. A request
  // without a page parameter is answered as page 1.
  server.setScript([totalPages](const ScriptedServer::Request& request) {
    const int page = std::stoi(request.query.count("page") ? request.query.at("page") : "1");
    return ScriptedServer::Response{200, feedPage(page, totalPages)};
  });
}

std::vector<std::int64_t> ids(const state::ObservableList<ColoringImage>& images) {
  std::vector<std::int64_t> out;
  for (const auto& image : images) out.push_back(image.id);
  return out;
}

// A request without a page parameter is listed as "-", which keeps it apart from one that asks for
// page 1 outright.
std::vector<std::string> pagesAsked(const ScriptedServer& server, const std::string& path) {
  std::vector<std::string> pages;
  for (const auto& request : server.requestsTo(path)) {
    pages.push_back(request.query.count("page") ? request.query.at("page") : "-");
  }
  return pages;
}

// Runs the app against `server`, with the network check and the log replaced. Members are
// destroyed in reverse order, so `app` must stay the last one: its controllers close while the
// server, the network and the log sink they use still exist. Because `root` is set before the
// harness is made, the harness finds a changed server root and adds no empty catalogue of its own.
class CatalogueFeedsTest : public ::testing::Test {
 protected:
  // A language left on disk by an earlier test could win over the one passed to start().
  void SetUp() override { std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID)); }

  // Call app.reset() before starting a second time: make_unique builds the new harness before the
  // assignment destroys the old one, so two apps would otherwise overlap.
  void start(std::string lang = "en_US.UTF-8") {
    app = std::make_unique<AppHarness>(AppHarness::Options{.lang = std::move(lang)});
  }

  // Scrolls the controller's list by one pixel and lets the load it starts finish.
  template <typename Controller>
  void scrollOnce(Controller& controller) {
    // The wait relies on setOffset raising isLoadingMore before it returns; a load that began
    // later would let the wait end at once. The ASSERT leaves only this helper, so the test itself
    // goes on after a failure here.
    controller.scrollPosition.setOffset(controller.scrollPosition.offset() + 1);
    ASSERT_TRUE(runUntil([&] { return !controller.isLoadingMore.get(); }));
  }

  // Compares the English text, so it answers false under another language even while a translated
  // notice is up. With no bar showing, `current()` is empty and the answer is false too.
  bool networkNoticeShown() {
    const auto& bar = app->root().snackBars().current();
    return bar &&
           bar->message == "A Network Problem occurred. Please Check Your Network Connection!";
  }

  ScriptedServer server;
  AppConfig::ScopedServerRoot root{server.root()};
  std::shared_ptr<SwitchableReachability> network = std::make_shared<SwitchableReachability>();
  ErrorHandlingMixin::ScopedReachability reachability{network};
  std::vector<std::string> logged;
  devlog::ScopedSink sink{
      [this](const devlog::Record& record) { logged.push_back(devlog::format(record)); }};
  std::unique_ptr<AppHarness> app;
};

TEST_F(CatalogueFeedsTest, NewestFeedPagesOnScrollUntilTheLastPage) {
  servePages(server, 3);
  start();
  auto newest = state::find<NewestImageController>();
  // Waits for the flag as well as the records, so that the scroll below does not meet a first load
  // still under way.
  ASSERT_TRUE(runUntil([&] { return newest->images.size() == 2 && !newest->isLoading.get(); }));
  EXPECT_EQ(pagesAsked(server, "/api/v1/coloring_images"), std::vector<std::string>{"1"});
  EXPECT_EQ(newest->totalPages, 3);

  // Page 2 of 3 adds 21 and 22 and leaves hasMore set; page 3 brings the list to six records and
  // clears it.
  scrollOnce(*newest);
  EXPECT_EQ(ids(newest->images), (std::vector<std::int64_t>{11, 12, 21, 22}));
  EXPECT_TRUE(newest->hasMore);
  // Scrolling back up asks for the next page just the same.
  newest->scrollPosition.setOffset(0);
  ASSERT_TRUE(runUntil([&] { return !newest->isLoadingMore.get(); }));
  EXPECT_EQ(newest->images.size(), 6u);
  EXPECT_FALSE(newest->hasMore);

  const int checks = network->checks;
  scrollOnce(*newest);
  EXPECT_EQ(network->checks, checks) << "an exhausted feed does not even check the network";
  EXPECT_EQ(pagesAsked(server, "/api/v1/coloring_images"),
            (std::vector<std::string>{"1", "2", "3"}));
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty log.
  EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(CatalogueFeedsTest, OnePageOrNoneMeansNoFurtherRequest) {
  // A total of 0 must behave just like a total of 1: one request for the first page and none after
  // it.
  for (int total : {1, 0}) {
    server.setScript([total](const ScriptedServer::Request&) {
      return ScriptedServer::Response{200, feedPage(1, total)};
    });
    // The server outlives each round's app and keeps its requests, so the second round has to
    // count from where the first one stopped.
    const std::size_t before = server.requests().size();
    start();
    auto newest = state::find<NewestImageController>();
    ASSERT_TRUE(runUntil([&] { return !newest->isLoading.get() && !newest->images.empty(); }));

    std::vector<bool> flag;
    newest->isLoadingMore.observe([&](const bool& value) { flag.push_back(value); });
    scrollOnce(*newest);
    scrollOnce(*newest);
    // Each scroll turns the flag on and off again although no request goes out. The observer is
    // told of changes only, not of the value at the time it is added, so two scrolls give exactly
    // four entries.
    EXPECT_EQ(flag, (std::vector<bool>{true, false, true, false})) << total;
    EXPECT_EQ(newest->page, 1) << "no further page came, for " << total;
    // hasMore is cleared by reaching a last page through scrolling, not by a small total. It stays
    // set here, which is why the offline scroll below still checks the network and shows the
    // notice.
    EXPECT_TRUE(newest->hasMore);
    EXPECT_EQ(server.requests().size(), before + 1) << "only the first page, for " << total;

    network->online = false;
    scrollOnce(*newest);
    EXPECT_TRUE(networkNoticeShown());
    network->online = true;
    app.reset();
  }
}

TEST_F(CatalogueFeedsTest, OfflineAtStartLoadsNothingAndTellsTheUserOnce) {
  network->online = false;
  servePages(server, 2);
  start();
  auto newest = state::find<NewestImageController>();
  // isLoading alone could be false before the load has begun; the count shows that the network was
  // really asked.
  ASSERT_TRUE(runUntil([&] { return network->checks > 0 && !newest->isLoading.get(); }));
  EXPECT_TRUE(newest->images.empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(networkNoticeShown());

  // Another tab's check while the notice is up adds no second notice.
  state::find<HomeController>()->tabController->select(1);
  auto popular = state::find<PopularImageController>();
  // The second check is the popular feed's own first load, started by opening its tab.
  ASSERT_TRUE(runUntil([&] { return network->checks == 2 && !popular->isLoading.get(); }));
  // Closing the one visible bar must leave nothing behind; a second notice would have been waiting
  // in the queue and would show up here.
  app->root().snackBars().closeCurrent();
  EXPECT_FALSE(app->root().snackBars().isShowingOrWaiting());

  EXPECT_TRUE(newest->unreachable.get()) << "the screen offers to try again";
  network->online = true;
  // retry() has to ask again from the first page, since nothing was loaded; once the records are
  // there the unreachable flag is down again.
  newest->retry();
  ASSERT_TRUE(runUntil([&] { return newest->images.size() == 2; }));
  EXPECT_FALSE(newest->unreachable.get());
}

TEST_F(CatalogueFeedsTest, ThePageDueWhileOfflineComesWithTheNextScroll) {
  servePages(server, 5);
  start();
  auto newest = state::find<NewestImageController>();
  ASSERT_TRUE(runUntil([&] { return newest->images.size() == 2; }));
  network->online = false;
  // The offline scroll must not use up page 2. If it moved the page number on, the next scroll
  // would ask for page 3 and leave a gap between 12 and 31.
  scrollOnce(*newest);
  EXPECT_TRUE(networkNoticeShown());
  network->online = true;
  scrollOnce(*newest);
  EXPECT_EQ(pagesAsked(server, "/api/v1/coloring_images"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ids(newest->images), (std::vector<std::int64_t>{11, 12, 21, 22}));
}

TEST_F(CatalogueFeedsTest, AFailedPageIsLoggedAndTheNextScrollAsksForItAgain) {
  bool outage = true;
  // Captures `outage` by reference, so the test ends the outage by changing the variable, without
  // setting a new script.
  server.setScript([&outage](const ScriptedServer::Request& request) {
    if (outage && request.query.at("page") == "2") {
      return ScriptedServer::Response{500, R"({"e":1})"};
    }
    return ScriptedServer::Response{200, feedPage(std::stoi(request.query.at("page")), 4)};
  });
  start();
  auto newest = state::find<NewestImageController>();
  ASSERT_TRUE(runUntil([&] { return newest->images.size() == 2; }));
  scrollOnce(*newest);
  // Has to be an ASSERT, since the next check reads logged[0].
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0],
            "Error: NewestImageController: getNewestImagePagination - error: "
            "The server answered 500 Internal Server Error to GET " +
                server.root() + "api/v1/coloring_images?page=2");
  EXPECT_EQ(newest->images.size(), 2u);
  EXPECT_FALSE(newest->isLoadingMore.get());
  EXPECT_TRUE(newest->hasMore);
  // The failed page 2 is asked for again before page 3, which gives 1, 2, 2, 3. The list still
  // holds each record once, because the failed answer added none.
  outage = false;
  scrollOnce(*newest);
  scrollOnce(*newest);
  EXPECT_EQ(pagesAsked(server, "/api/v1/coloring_images"),
            (std::vector<std::string>{"1", "2", "2", "3"}));
  EXPECT_EQ(ids(newest->images), (std::vector<std::int64_t>{11, 12, 21, 22, 31, 32}));
}

TEST_F(CatalogueFeedsTest, UnexpectedAnswersAreLoggedWithTheOperationsTag) {
  // `lines` is the whole log expected from one app run, in order, and not just a part of it.
  struct Case {
    ScriptedServer::Response response;
    std::vector<std::string> lines;
  };
  const std::string address = server.root() + "api/v1/coloring_images/popular?page=1";
  const std::string head = "Error: PopularImageController: getPopularImages - error: ";
  // An unexpected success status such as 204 or 203 gives two lines, one with the body and one
  // with the bare status, while 404 gives a single line with the address. In the last case the
  // body is 5002 characters long with its quotes; the log keeps the first 1024, the opening quote
  // and 1023 of the x, and then an ellipsis.
  const Case cases[] = {
      {{204, ""}, {head + "204 : ", head + "204"}},
      {{203, R"({"a":1})"}, {head + "203 : {\"a\":1}", head + "203"}},
      {{404, "{}"}, {head + "The server answered 404 Not Found to GET " + address}},
      {{200, R"({"coloring_images": []})"}, {head + "pagination is missing from the answer"}},
      {{200, R"({"pagination": {"total_pages": "2"}, "coloring_images": []})"},
       {head + "pagination.total_pages is not an integer"}},
      {{200, R"({"pagination": {"total_pages": 2}})"},
       {head + "coloring_images is missing from the answer"}},
      // Hostile answers: nested past any stack, and too long for a log line.
      {{201, std::string(150000, '[') + std::string(150000, ']')},
       {head + "The answer to GET " + address + " is nested deeper than 512 levels"}},
      {{203, "\"" + std::string(5000, 'x') + "\""},
       {head + "203 : \"" + std::string(1023, 'x') + "\u2026", head + "203"}},
  };
  // The newest feed loads at every start too. It gets a good answer here so that it adds no line
  // to the log being compared.
  server.respond("/api/v1/coloring_images", {200, feedPage(1, 1)});
  for (const Case& c : cases) {
    server.respond("/api/v1/coloring_images/popular", c.response);
    // Cleared before the start, so that lines from the previous case's app are not counted.
    logged.clear();
    start();
    state::find<HomeController>()->tabController->select(1);
    auto popular = state::find<PopularImageController>();
    // Waits for at least the expected number of lines. Draining the main loop afterwards gives
    // surplus lines time to arrive, and the exact comparison then catches them.
    ASSERT_TRUE(runUntil([&] { return logged.size() >= c.lines.size(); }));
    EXPECT_TRUE(runUntil([&] { return !popular->isLoading.get(); }));
    testing_support::drainPending();
    // The body is cut to 80 characters because the nested one is 300000 long.
    EXPECT_EQ(logged, c.lines) << c.response.status << " " << c.response.body.substr(0, 80);
    EXPECT_TRUE(popular->images.empty());
    app.reset();
  }
}

TEST_F(CatalogueFeedsTest, ARejectedRecordKeepsTheOnesBeforeItAndDropsTheRest) {
  json body = json::parse(feedPage(1, 1));
  // The id is a string where an integer is needed, so reading stops at this record. Record 14 is
  // valid but comes after it and is dropped as well, leaving 11 and 12.
  body["coloring_images"].push_back({{"id", "13"}, {"name", "bad"}});
  body["coloring_images"].push_back(record(14));
  server.respond("/api/v1/coloring_images", {200, body.dump()});
  start();
  auto newest = state::find<NewestImageController>();
  ASSERT_TRUE(runUntil([&] { return !logged.empty() && !newest->isLoading.get(); }));
  EXPECT_EQ(ids(newest->images), (std::vector<std::int64_t>{11, 12}));
  EXPECT_EQ(logged,
            std::vector<std::string>{"Error: NewestImageController: "
                                     "getNewestImagePagination - error: id is not an integer"});
}

TEST_F(CatalogueFeedsTest, BookListsFollowTheLanguageOtherListsDoNot) {
  server.setScript([](const ScriptedServer::Request& request) {
    // Matching the end of the path covers the address with the /vi prefix and the one without it,
    // so the path check below decides which was used.
    if (request.path.ends_with("coloring_books")) {
      return ScriptedServer::Response{200, json{{"coloring_books", {record(1)}}}.dump()};
    }
    return ScriptedServer::Response{200, feedPage(1, 1)};
  });
  struct Case {
    const char* lang;
    const char* booksPath;
  };
  // French stands for a language without a book address of its own: its request goes to the same
  // unprefixed path as English.
  for (const Case& c : {Case{"en_US.UTF-8", "/api/v1/coloring_books"},
                        Case{"vi_VN.UTF-8", "/vi/api/v1/coloring_books"},
                        Case{"fr_FR.UTF-8", "/api/v1/coloring_books"}}) {
    server.clearRequests();
    start(c.lang);
    // The language picks the book list's path, so the tab is opened only once the home controller
    // has applied its locale.
    ASSERT_TRUE(app->waitUntilReady());
    state::find<HomeController>()->tabController->select(2);
    auto books = state::find<ColoringBookController>();
    ASSERT_TRUE(runUntil([&] { return books->images.size() == 1; })) << c.lang;
    // back() is the book request because the tab is opened last, after the newest feed has sent
    // its own at the start.
    EXPECT_EQ(server.requests().back().path, c.booksPath) << c.lang;
    EXPECT_EQ(server.requests().back().rawQuery, "") << "the book list has no query";
    EXPECT_EQ(server.requestsTo("/api/v1/coloring_images").size(), 1u)
        << "the newest feed uses the plain address in " << c.lang;
    app.reset();
  }
}

TEST_F(CatalogueFeedsTest, ABookShowsItsBooksOrElseItsPicturesAndPagesTheSameWay) {
  // Book 5 answers with two pages of books, book 6 with null for its books and one picture, and
  // book 7 with neither list. Any other path, such as the newest feed's, gets a single page.
  server.setScript([](const ScriptedServer::Request& request) {
    const int page = std::stoi(request.query.at("page"));
    if (request.path == "/vi/api/v1/coloring_books/5") {
      return ScriptedServer::Response{200, feedPage(page, 2, "coloring_books")};
    }
    if (request.path == "/vi/api/v1/coloring_books/6") {
      return ScriptedServer::Response{200, json{{"pagination", {{"total_pages", 1}}},
                                                {"coloring_books", nullptr},
                                                {"coloring_images", {record(61)}}}
                                               .dump()};
    }
    // This path has no /vi prefix although the app runs in Vietnamese: the /book-detail screen
    // asks at the plain address, unlike /coloring-book-detail.
    if (request.path == "/api/v1/coloring_books/7") {
      return ScriptedServer::Response{200, json{{"pagination", {{"total_pages", 1}}}}.dump()};
    }
    return ScriptedServer::Response{200, feedPage(page, 1)};
  });
  start("vi_VN.UTF-8");
  ASSERT_TRUE(app->waitUntilReady());
  auto& navigator = app->root().navigator();

  navigator.toNamed("/coloring-book-detail", {{"book_id", 5}, {"book_title", "Animals"}});
  auto content = state::find<ColoringBookDetailController>();
  ASSERT_TRUE(runUntil([&] { return content->images.size() == 2; }));
  scrollOnce(*content);
  EXPECT_EQ(ids(content->images), (std::vector<std::int64_t>{11, 12, 21, 22}));
  EXPECT_EQ(pagesAsked(server, "/vi/api/v1/coloring_books/5"),
            (std::vector<std::string>{"1", "2"}));
  navigator.pop();

  navigator.toNamed("/coloring-book-detail", {{"book_id", 6}, {"book_title", "Birds"}});
  auto birds = state::find<ColoringBookDetailController>();
  // `content` still holds the first controller, so a new one cannot be created at the same address
  // and the comparison means what it says.
  EXPECT_NE(birds, content) << "every opening of a book gets a fresh controller";
  ASSERT_TRUE(runUntil([&] { return birds->images.size() == 1; }));
  EXPECT_EQ(birds->images[0].id, 61);
  navigator.pop();

  navigator.toNamed("/book-detail", {{"book_id", 7}, {"book_title", "Empty"}});
  auto pictures = state::find<BookDetailController>();
  // Sees the request go out before looking at isLoading, so a flag that is down because nothing
  // has started cannot pass for a finished load.
  ASSERT_TRUE(runUntil([&] { return server.requestsTo("/api/v1/coloring_books/7").size() == 1; }));
  ASSERT_TRUE(runUntil([&] { return !pictures->isLoading.get(); }));
  EXPECT_TRUE(pictures->images.empty());
  EXPECT_TRUE(logged.empty()) << "a book without pictures is no failure: " << logged.front();
}

TEST_F(CatalogueFeedsTest, ALateAnswerUpdatesOnlyTheRemovedController) {
  server.respond("/api/v1/coloring_images", {200, feedPage(1, 1)});
  // A held answer stays back until releaseHeld(), which lets the screen close while its request is
  // still open.
  server.respond("/api/v1/coloring_books/9", {.status = 200, .body = feedPage(1, 1), .held = true});
  start();
  auto& navigator = app->root().navigator();
  navigator.toNamed("/book-detail", {{"book_id", 9}, {"book_title", "Slow"}});
  // A weak pointer, so that the test does not keep the controller alive itself. If it is still
  // there after the pop, its pending request is what holds it.
  std::weak_ptr<BookDetailController> removed = state::find<BookDetailController>();
  // The two requests are the newest feed's and the book's; the second must have gone out before
  // the screen closes.
  ASSERT_TRUE(runUntil([&] { return server.requests().size() >= 2; }));
  navigator.pop();
  EXPECT_FALSE(app->root().locator().isRegistered<BookDetailController>());
  ASSERT_FALSE(removed.expired()) << "its request keeps it";
  // Owning it from here on keeps the results readable once the request ends and lets go of the
  // controller, and keeps its address from being reused by `fresh`.
  auto kept = removed.lock();
  server.releaseHeld();
  ASSERT_TRUE(runUntil([&] { return !kept->isLoading.get(); }));
  EXPECT_EQ(kept->images.size(), 2u);

  navigator.toNamed("/book-detail", {{"book_id", 9}, {"book_title", "Slow"}});
  auto fresh = state::find<BookDetailController>();
  EXPECT_NE(fresh, kept);
  EXPECT_EQ(fresh->page, 1);
  // The late answer's two records went to `kept`; the new controller for the same book starts out
  // empty at page 1.
  EXPECT_TRUE(fresh->images.empty());
}

// Its notice would stand over a screen that has nothing to do with it.
TEST_F(CatalogueFeedsTest, AClosedScreensUnreachableCatalogueTellsTheUserNothing) {
  server.respond("/api/v1/coloring_images", {200, feedPage(1, 1)});
  start();
  // The newest feed must be done before the server stops, or its own failure could raise the
  // notice that this test expects not to see.
  ASSERT_TRUE(runUntil([] { return !state::find<NewestImageController>()->isLoading.get(); }));
  server.stop();
  auto& navigator = app->root().navigator();
  navigator.toNamed("/book-detail", {{"book_id", 9}, {"book_title", "Gone"}});
  // Held by the test, so that the flags can still be read after the pop removes it from the
  // locator.
  auto closed = state::find<BookDetailController>();
  navigator.pop();
  ASSERT_TRUE(runUntil([&] { return !closed->isLoading.get(); }));
  EXPECT_TRUE(closed->unreachable.get());
  EXPECT_FALSE(app->root().snackBars().isShowingOrWaiting());
  EXPECT_TRUE(std::ranges::any_of(logged, [](const std::string& line) {
    return line.find("getColoringImageBook - error: ") != std::string::npos;
  })) << "the failure is still logged";
}

TEST_F(CatalogueFeedsTest, NetworkNoticeWaitsForNoOtherBar) {
  start();
  // This bar takes the screen first, so the failed check below finds another message already
  // showing.
  AppSnackBarUtil::successSnackBar("Saved changes successfully!");
  network->online = false;
  bool result = true;
  bool done = false;
  // The lambda gets everything as parameters and captures nothing: parameters are kept in the
  // coroutine's frame, while captures would go with the temporary lambda at the end of this
  // statement. `result` and `done` are references, so the test must not leave before `done` is
  // set.
  async::spawn(
      [](NewestImageController& controller, bool& result, bool& done) -> async::Task<void> {
        result = co_await controller.checkNetwork();
        done = true;
      }(*state::find<NewestImageController>(), result, done));
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_FALSE(result);
  EXPECT_EQ(app->root().snackBars().current()->message, "Saved changes successfully!");
  app->root().snackBars().closeCurrent();
  EXPECT_FALSE(app->root().snackBars().isShowingOrWaiting()) << "no network notice was queued";
}

TEST_F(CatalogueFeedsTest, PhoneSizedWindowsAreUnder600LogicalPixels) {
  start();
  // The shorter side decides: 599x900 and 800x599 both count as mobile, while 900x600 does not, as
  // 600 itself is already outside the range.
  for (auto [width, height, mobile] : {std::tuple{599, 900, true}, std::tuple{900, 600, false},
                                       std::tuple{1280, 720, false}, std::tuple{800, 599, true}}) {
    app->window().resize(width, height);
    // A resize is only a request to the window system, so the size is polled until it has taken
    // effect.
    ASSERT_TRUE(runUntil([&] {
      int w = 0;
      int h = 0;
      app->window().get_size(w, h);
      return w == width && h == height;
    }));
    EXPECT_EQ(DeviceHelper::isMobile(), mobile) << width << "x" << height;
  }
}

// Clearing the search list shrinks the grid, whose scroll position snaps back and asks for a
// further page while the list is being cleared. That call finds the new text's paging state:
// its first page due, page 1, pages remaining. Nothing is asked for before its page 1.
TEST_F(CatalogueFeedsTest, ANewSearchStartsOverBeforeTheClearedListCanAskForAFurtherPage) {
  servePages(server, 10);
  start();
  app->root().navigator().toNamed("/search");
  auto search = state::find<SearchController>();
  // Writes each search as text@page, for example "e@2", so one list shows the order of requests
  // across both texts.
  auto asked = [&] {
    std::vector<std::string> out;
    for (const auto& request : server.requestsTo("/api/v1/coloring_images/search")) {
      out.push_back(request.query.at("q") + "@" + request.query.at("page"));
    }
    return out;
  };
  // The search field shows this text and calls onSearchChanged when it changes.
  search->searchInput->set_text("e");
  ASSERT_TRUE(runUntil([&] { return !search->isLoading.get() && search->images.size() == 2; }));
  // Three scrolls bring pages 2 to 4, so the new search has a page number to reset that differs
  // from 1.
  for (int more = 0; more < 3; ++more) scrollOnce(*search);
  ASSERT_EQ(search->page, 4);

  struct Seen {
    std::int64_t page;
    std::int64_t totalPages;
    bool hasMore;
    bool isLoading;
  };
  std::vector<Seen> seen;
  // Declared after `seen`, so it is destroyed first and disconnects the observer before the vector
  // that the observer fills is gone.
  sigc::trackable listening;
  search->images.observe(sigc::track_obj(
      [&](const state::ListChange& change) {
        if (change.kind != state::ListChange::Kind::Reset) return;
        // The state is copied before the scroll, which could change it. Scrolling from inside the
        // notification plays the part of the grid snapping back while the list is being cleared.
        seen.push_back(
            {search->page, search->totalPages, search->hasMore, search->isLoading.get()});
        search->scrollPosition.setOffset(search->scrollPosition.offset() + 1);
      },
      listening));
  search->searchInput->set_text("er");
  // No main loop has run since set_text, so the list was cleared within that call and the paging
  // state was already reset by then.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, 1);
  // Back to 1 from the 10 that the old text's answers had set; the new text's own answer raises it
  // to 10 again below.
  EXPECT_EQ(seen[0].totalPages, 1);
  EXPECT_TRUE(seen[0].hasMore);
  EXPECT_TRUE(seen[0].isLoading) << "the new text's first page is due";
  EXPECT_FALSE(search->isLoadingMore.get());

  ASSERT_TRUE(runUntil([&] { return !search->isLoading.get(); }));
  // Gives a stray request from the scroll inside the observer the chance to go out, so that it
  // would show in the list checked next.
  testing_support::drainPending();
  EXPECT_EQ(asked(), (std::vector<std::string>{"e@1", "e@2", "e@3", "e@4", "er@1"}));
  EXPECT_EQ(ids(search->images), (std::vector<std::int64_t>{11, 12}));
  EXPECT_EQ(search->page, 1);
  EXPECT_EQ(search->totalPages, 10);
  EXPECT_TRUE(search->hasMore);
  // The new text pages on from its own page 1, so the next request is er@2 and not the er@5 that a
  // leftover page 4 would give.
  scrollOnce(*search);
  EXPECT_EQ(asked().back(), "er@2");
  EXPECT_EQ(ids(search->images), (std::vector<std::int64_t>{11, 12, 21, 22}));
}

}  // namespace
