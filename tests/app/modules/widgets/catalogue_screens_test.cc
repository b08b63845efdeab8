// The catalogue screens and the search screen, in the whole app, against a local server.
#include "app/common/app_config.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/search/controllers/search_controller.h"
#include "app/modules/widgets/book_tile_widget.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/paint_widget.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "images/network_picture.h"
#include "main_loop.h"
#include "pictures.h"
#include "prefs/preference_store.h"
#include "scripted_server.h"
#include "widgets.h"
#include "widgets/shimmer.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace crayonia;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::AppHarness;
using testing_support::runUntil;
using testing_support::ScriptedServer;

json record(std::int64_t id, std::string image, std::string coloring) {
  return {{"id", id},           {"name", "Item " + std::to_string(id)},
          {"image_url", image}, {"coloring_url", coloring},
          {"created_at", "c"},  {"updated_at", "u"}};
}

std::string page(const json& list, int totalPages = 1, const char* key = "coloring_images") {
  return json{{"pagination", {{"total_pages", totalPages}}}, {key, list}}.dump();
}

class CatalogueScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID));
    server.respond("/static/background.png", {200, pngBytes(), "image/png"});
  }

  static std::string pngBytes() {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 30);
    Cairo::Context::create(surface)->paint();
    return testing_support::pngOf(surface);
  }

  // Red on the left half, blue on the right.
  static std::string twoColourPng() {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 80, 100);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 0, 0);
    cr->rectangle(0, 0, 40, 100);
    cr->fill();
    cr->set_source_rgb(0, 0, 1);
    cr->rectangle(40, 0, 40, 100);
    cr->fill();
    return testing_support::pngOf(surface);
  }

  // What the picture of `tile` (a picture or book tile) draws once it has come.
  static Cairo::RefPtr<Cairo::ImageSurface> drawnPicture(Gtk::Widget& tile) {
    auto pictures = testing_support::findAll<images::NetworkPicture>(tile);
    EXPECT_EQ(pictures.size(), 1u);
    if (pictures.empty()) return {};
    EXPECT_TRUE(
        runUntil([&] { return pictures[0]->state() == images::NetworkPicture::State::Shown; }));
    return testing_support::snapshot(*pictures[0]);
  }

  void start() { app = std::make_unique<AppHarness>(); }

  // The current screen's grid once its first page is shown.
  CatalogueGridView& shownGrid() {
    CatalogueGridView* found = nullptr;
    runUntil([&] {
      for (auto* candidate :
           testing_support::findAll<CatalogueGridView>(*app->root().navigator().currentWidget())) {
        if (candidate->get_mapped() && !candidate->showsPlaceholder()) found = candidate;
      }
      return found != nullptr;
    });
    return *found;
  }

  ScriptedServer server;
  AppConfig::ScopedServerRoot root{server.root()};
  AppConfig::ScopedBackgroundUrl background{server.root() + "static/background.png"};
  std::unique_ptr<AppHarness> app;
};

TEST_F(CatalogueScreensTest, PlaceholderColumnsFollowTheWindowWhileItShows) {
  // The first pages never come while the test looks at the placeholders.
  server.respond("/api/v1/coloring_images",
                 {.status = 200, .body = page(json::array()), .held = true});
  start();
  auto shownShimmer = [&](const std::string& screen) -> widgets::Shimmer* {
    std::vector<widgets::Shimmer*> shimmers;
    runUntil([&] {
      shimmers = testing_support::findAll<widgets::Shimmer>(app->widget(screen));
      return !shimmers.empty() && shimmers[0]->get_mapped();
    });
    return shimmers.empty() ? nullptr : shimmers[0];
  };
  auto resize = [&](int width, int height) {
    app->window().resize(width, height);
    return runUntil([&] {
      int w = 0;
      int h = 0;
      app->window().get_size(w, h);
      return w == width && h == height;
    });
  };
  widgets::Shimmer* newest = shownShimmer("newest-image-view");
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->cards(), 8);
  struct Case {
    int width;
    int height;
    int columns;  // two when the shorter side is under 600
  };
  for (const Case c : {Case{600, 900, 3}, Case{599, 900, 2}, Case{900, 600, 3}, Case{900, 599, 2},
                       Case{1280, 720, 3}}) {
    ASSERT_TRUE(resize(c.width, c.height)) << c.width << "x" << c.height;
    EXPECT_TRUE(runUntil([&] { return newest->columns() == c.columns; }))
        << c.width << "x" << c.height << " shows " << newest->columns() << " columns";
  }

  // One made while the window is phone-sized starts with two.
  ASSERT_TRUE(resize(599, 900));
  state::find<HomeController>()->tabController->select(2);
  widgets::Shimmer* books = shownShimmer("coloring-book-view");
  ASSERT_NE(books, nullptr);
  EXPECT_EQ(books->columns(), 2);
}

TEST_F(CatalogueScreensTest, AnEmptyFeedShowsAnEmptyArea) {
  server.respond("/api/v1/coloring_images", {200, page(json::array())});
  start();
  auto& view = shownGrid();
  EXPECT_EQ(view.grid().count(), 0u);
  EXPECT_EQ(view.grid().tilesInUse(), 0u);
  EXPECT_FALSE(testing_support::findByName(view, "catalogue-footer")->get_visible());
}

TEST_F(CatalogueScreensTest, TilesShowTheirPicturesTheDefaultCoverOrTheErrorMark) {
  server.respond("/api/v1/coloring_images",
                 {200, page({record(1, server.root() + "p1.png", ""), record(2, "", "x"),
                             record(3, "file:///etc/hostname", "x")})});
  server.respond("/p1.png", {200, pngBytes(), "image/png"});
  server.respond("/api/v1/coloring_books",
                 {200, page({record(10, "", ""), record(11, server.root() + "p1.png", "")}, 1,
                            "coloring_books")});
  start();
  auto& view = shownGrid();
  auto tile = [&](std::size_t index) -> ImageItemWidget& {
    return dynamic_cast<ImageItemWidget&>(*view.grid().tileFor(index));
  };
  ASSERT_TRUE(runUntil([&] { return view.grid().tileFor(2) != nullptr; }));
  using State = images::NetworkPicture::State;
  EXPECT_TRUE(runUntil([&] { return tile(0).picture().state() == State::Shown; }));
  EXPECT_EQ(tile(1).picture().state(), State::Failed) << "no preview: the error mark";
  EXPECT_EQ(tile(2).picture().state(), State::Failed) << "file: addresses are never read";
  EXPECT_EQ(server.requestsTo("/p1.png").size(), 1u);

  state::find<HomeController>()->tabController->select(2);
  std::vector<BookTileWidget*> books;
  ASSERT_TRUE(runUntil([&] {
    books = testing_support::findAll<BookTileWidget>(app->widget("coloring-book-view"));
    return books.size() == 2;
  }));
  EXPECT_TRUE(books[0]->showsDefaultCover());
  EXPECT_FALSE(books[1]->showsDefaultCover());
}

// The memory cache hands a picture over at once, while its tile is being placed; it must be
// drawn at the tile's size all the same.
TEST_F(CatalogueScreensTest, PicturesFromMemoryAreDrawnLikeFreshOnes) {
  const std::string picture = server.root() + "p1.png";
  server.respond("/p1.png", {200, twoColourPng(), "image/png"});
  server.respond("/api/v1/coloring_images", {200, page(json::array({record(1, picture, "")}))});
  server.respond("/api/v1/coloring_images/popular",
                 {200, page(json::array({record(2, picture, "")}))});
  server.respond("/api/v1/coloring_books",
                 {200, page(json::array({record(4, picture, "")}), 1, "coloring_books")});
  server.respond("/api/v1/coloring_books/4",
                 {200, page(json::array({record(44, picture, "")}), 1, "coloring_books")});
  server.respond("/api/v1/coloring_books/44", {200, page(json::array({record(5, picture, "")}))});
  start();
  auto firstTile = [&]() -> Gtk::Widget& {
    auto& view = shownGrid();
    if (!runUntil([&] { return view.grid().tileFor(0) != nullptr; })) {
      throw std::runtime_error("no first tile on " + app->root().navigator().currentPath());
    }
    return *view.grid().tileFor(0);
  };
  auto redPixels = [](const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
    int red = 0;
    for (int y = 0; y < surface->get_height(); ++y) {
      for (int x = 0; x < surface->get_width(); ++x) {
        red += testing_support::pixelAt(surface, x, y) == 0xffff0000 ? 1 : 0;
      }
    }
    return red;
  };
  // The pixels in which two drawings differ; all of them when their sizes differ.
  auto differing = [](const Cairo::RefPtr<Cairo::ImageSurface>& a,
                      const Cairo::RefPtr<Cairo::ImageSurface>& b) {
    if (a->get_width() != b->get_width() || a->get_height() != b->get_height()) {
      return std::max(a->get_width() * a->get_height(), b->get_width() * b->get_height());
    }
    int count = 0;
    for (int y = 0; y < a->get_height(); ++y) {
      for (int x = 0; x < a->get_width(); ++x) {
        count += testing_support::pixelAt(a, x, y) != testing_support::pixelAt(b, x, y) ? 1 : 0;
      }
    }
    return count;
  };

  const auto freshPicture = drawnPicture(firstTile());
  ASSERT_TRUE(freshPicture);
  // 80x100 contained in a tile of a 1280-pixel window: far more than a few pixels of red.
  EXPECT_GT(redPixels(freshPicture), 20000);

  state::find<HomeController>()->tabController->select(1);
  ASSERT_TRUE(runUntil([&] { return app->widget("popular-image-view").get_mapped(); }));
  EXPECT_EQ(differing(drawnPicture(firstTile()), freshPicture), 0) << "Popular after Newest";

  state::find<HomeController>()->tabController->select(2);
  std::vector<BookTileWidget*> books;
  ASSERT_TRUE(runUntil([&] {
    books = testing_support::findAll<BookTileWidget>(app->widget("coloring-book-view"));
    return books.size() == 1 && books[0]->get_allocated_width() > 50;
  }));
  const auto freshCover = drawnPicture(*books[0]);
  EXPECT_GT(redPixels(freshCover), 10000);
  auto& navigator = app->root().navigator();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    books[0]->clicked();
    ASSERT_EQ(navigator.currentPath(), "/coloring-book-detail");
    EXPECT_EQ(differing(drawnPicture(firstTile()), freshCover), 0) << "the book's cover";
    if (opening == 0) ASSERT_TRUE(navigator.pop());
  }
  dynamic_cast<Gtk::Button&>(firstTile()).clicked();
  ASSERT_EQ(navigator.currentPath(), "/book-detail");
  EXPECT_EQ(differing(drawnPicture(firstTile()), freshPicture), 0) << "a book's pictures";
  EXPECT_EQ(server.requestsTo("/p1.png").size(), 1u);
}

// The grid recycles tiles as the focus scrolls it: the focus still goes through them as they are
// seen, and from the first one back to the tab strip.
TEST_F(CatalogueScreensTest, TabAndShiftTabFollowTheTilesAsSeen) {
  json list = json::array();
  for (int i = 0; i < 40; ++i) list.push_back(record(i, "", "x"));
  server.respond("/api/v1/coloring_images", {200, page(list)});
  start();
  auto& grid = shownGrid().grid();
  ASSERT_TRUE(runUntil([&] { return grid.tileFor(0) && grid.tileFor(0)->get_mapped(); }));
  testing_support::giveKeyboardFocus(app->window());
  // A key at a person's pace, and what has the focus then: a tile's item or a widget's name.
  auto press = [&](unsigned keyval, unsigned modifiers) {
    testing_support::pressKey(app->window(), keyval, modifiers);
    testing_support::waitForFrame(app->window());
    Gtk::Widget* focus = app->window().get_focus();
    if (!focus) return std::string("(none)");
    for (std::size_t i = 0; i < grid.count(); ++i) {
      if (grid.tileFor(i) == focus) return std::to_string(i);
    }
    return std::string(focus->get_name());
  };
  constexpr int kTiles = 20;  // five rows: more than are in view
  app->widget("tab-3").grab_focus();
  std::vector<std::string> expected;
  std::vector<std::string> seen;
  for (int i = 0; i < kTiles; ++i) {
    expected.push_back(std::to_string(i));
    seen.push_back(press(GDK_KEY_Tab, 0));
  }
  EXPECT_EQ(seen, expected) << "Tab";
  EXPECT_LT(grid.tilesMade(), static_cast<std::size_t>(kTiles)) << "tiles were recycled";

  expected.clear();
  seen.clear();
  for (int i = kTiles - 2; i >= 0; --i) expected.push_back(std::to_string(i));
  expected.push_back("tab-3");
  while (seen.size() < expected.size()) seen.push_back(press(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK));
  EXPECT_EQ(seen, expected) << "Shift+Tab";
}

TEST_F(CatalogueScreensTest, APictureWithoutLineArtShowsTheNoticeAndStays) {
  server.respond("/api/v1/coloring_images", {200, page(json::array({record(1, "", "")}))});
  start();
  auto& view = shownGrid();
  ASSERT_TRUE(runUntil([&] { return view.grid().tileFor(0) != nullptr; }));
  dynamic_cast<Gtk::Button*>(view.grid().tileFor(0))->clicked();
  ASSERT_TRUE(app->root().snackBars().current());
  EXPECT_EQ(app->root().snackBars().current()->message, "Coloring image not found!");
  EXPECT_EQ(app->root().navigator().currentPath(), "/home");
}

TEST_F(CatalogueScreensTest, OpeningAPictureFromATabReplacesTheHomeScreen) {
  server.respond(
      "/api/v1/coloring_images",
      {200, page(json::array({record(5, "", server.root() + "static/background.png")}))});
  start();
  auto& view = shownGrid();
  ASSERT_TRUE(runUntil([&] {
    return view.grid().tileFor(0) && view.grid().tileFor(0)->get_allocated_width() > 50;
  }));
  testing_support::click(*view.grid().tileFor(0), 20, 20);
  auto& navigator = app->root().navigator();
  EXPECT_EQ(navigator.depth(), 1u) << "the paint screen is the only screen";
  auto* paint = dynamic_cast<PaintWidget*>(navigator.currentWidget());
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->id(), 5);
  EXPECT_FALSE(app->root().locator().isRegistered<HomeController>());
  EXPECT_FALSE(app->root().locator().isRegistered<NewestImageController>());
  EXPECT_TRUE(runUntil([&] { return bool(paint->canvas().picture()); })) << "the line art";
}

TEST_F(CatalogueScreensTest, BookTilesOpenTheBookRoutesWithTheirIdAndTitle) {
  server.respond("/api/v1/coloring_images", {200, page(json::array())});
  server.respond("/api/v1/coloring_books",
                 {200, page(json::array({record(4, "", "")}), 1, "coloring_books")});
  server.respond("/api/v1/coloring_books/4", {200, page(json::array({record(44, "", "")}), 1)});
  server.respond("/api/v1/coloring_books/44", {200, page(json::array())});
  start();
  state::find<HomeController>()->tabController->select(2);
  std::vector<BookTileWidget*> books;
  ASSERT_TRUE(runUntil([&] {
    books = testing_support::findAll<BookTileWidget>(app->widget("coloring-book-view"));
    return books.size() == 1 && books[0]->get_allocated_width() > 50;
  }));
  testing_support::click(*books[0], 20, 20);
  auto& navigator = app->root().navigator();
  EXPECT_EQ(navigator.currentPath(), "/coloring-book-detail");
  EXPECT_EQ(navigator.arguments(), (json{{"book_id", 4}, {"book_title", "Item 4"}}));

  // The book's content is pictures here; its items open "/book-detail" all the same.
  auto& content = shownGrid();
  ASSERT_TRUE(runUntil([&] { return content.grid().tileFor(0) != nullptr; }));
  dynamic_cast<Gtk::Button*>(content.grid().tileFor(0))->clicked();
  EXPECT_EQ(navigator.currentPath(), "/book-detail");
  EXPECT_EQ(navigator.arguments(), (json{{"book_id", 44}, {"book_title", "Item 44"}}));
  EXPECT_EQ(navigator.depth(), 3u);
}

class SearchScreenTest : public CatalogueScreensTest {
 protected:
  void openSearch() {
    server.respond("/api/v1/coloring_images", {200, page(json::array())});
    start();
    app->root().navigator().toNamed("/search");
    controller = state::find<SearchController>();
    field = &app->onScreen<Gtk::Entry>("search-field");
  }
  std::vector<std::string> queries() {
    std::vector<std::string> asked;
    for (const auto& request : server.requestsTo("/api/v1/coloring_images/search")) {
      asked.push_back(request.query.at("q") + "@" + request.query.at("page"));
    }
    return asked;
  }

  std::shared_ptr<SearchController> controller;
  Gtk::Entry* field = nullptr;
};

TEST_F(SearchScreenTest, OpensWithAFocusedEmptyFieldAndSearchesNothing) {
  openSearch();
  EXPECT_TRUE(runUntil([&] { return field->is_focus(); }));
  EXPECT_EQ(field->get_placeholder_text(), "Search...");
  testing_support::drainPending();
  EXPECT_TRUE(queries().empty());
  EXPECT_TRUE(controller->images.empty());
}

TEST_F(SearchScreenTest, EveryChangeOfTheTextClearsTheListAndSearchesAnew) {
  server.setScript([](const ScriptedServer::Request& request) {
    const std::string q = request.query.at("q");
    return ScriptedServer::Response{200, page(json::array({record(100 + q.size(), "", "x")}))};
  });
  openSearch();
  std::vector<std::string> events;
  controller->images.observe([&](const state::ListChange& change) {
    events.push_back(change.kind == state::ListChange::Kind::Reset ? "clear" : "add");
  });
  for (const char* text : {"c", "ca", "cat"}) {
    field->set_text(text);
    ASSERT_TRUE(runUntil([&] { return !controller->isLoading.get(); }));
  }
  EXPECT_EQ(queries(), (std::vector<std::string>{"c@1", "ca@1", "cat@1"}));
  EXPECT_EQ(events, (std::vector<std::string>{"add", "clear", "add", "clear", "add"}));
  field->set_text("");
  ASSERT_TRUE(runUntil([&] { return queries().size() == 4; }));
  EXPECT_EQ(queries().back(), "@1") << "an empty field is searched too";
}

TEST_F(SearchScreenTest, AnEarlierSearchNeverReachesTheListOfALaterOne) {
  server.setScript([](const ScriptedServer::Request& request) {
    if (request.query.at("q") == "d") {
      return ScriptedServer::Response{
          .status = 200, .body = page(json::array({record(1, "", "x")})), .held = true};
    }
    return ScriptedServer::Response{200, page({record(2, "", "x"), record(3, "", "x")})};
  });
  openSearch();
  field->set_text("d");
  field->set_text("do");
  ASSERT_TRUE(runUntil([&] { return controller->images.size() == 2; }));
  EXPECT_FALSE(controller->isLoading.get()) << "the later search ended the loading";
  ASSERT_TRUE(runUntil([&] { return queries().size() == 2; }));
  server.releaseHeld();  // the earlier search's answer comes last
  ASSERT_TRUE(runUntil([&] { return server.inProgress() == 0; }));
  testing_support::drainPending();
  EXPECT_EQ(controller->images.size(), 2u);
  EXPECT_EQ(controller->images[0].id, 2);
  EXPECT_FALSE(controller->isLoading.get());
}

TEST_F(SearchScreenTest, ScrollingPagesTheResultsWithTheSameText) {
  server.setScript([](const ScriptedServer::Request& request) {
    const int number = std::stoi(request.query.at("page"));
    json list = json::array();
    for (int i = 0; i < 12; ++i) list.push_back(record(number * 100 + i, "", "x"));
    return ScriptedServer::Response{200, page(list, 2)};
  });
  openSearch();
  field->set_text("owl");
  ASSERT_TRUE(runUntil([&] { return controller->images.size() == 12; }));
  auto& view = shownGrid();
  EXPECT_EQ(view.grid().get_vadjustment()->get_value(), 0);
  view.grid().get_vadjustment()->set_value(40);
  ASSERT_TRUE(runUntil([&] { return controller->images.size() == 24; }));
  EXPECT_EQ(queries(), (std::vector<std::string>{"owl@1", "owl@2"}));
  EXPECT_FALSE(controller->hasMore);
  view.grid().get_vadjustment()->set_value(80);
  testing_support::drainPending();
  EXPECT_EQ(queries().size(), 2u);
}

}  // namespace
