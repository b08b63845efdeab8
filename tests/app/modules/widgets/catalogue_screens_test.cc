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
#include "images/picture_loader.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "pictures.h"
#include "prefs/preference_store.h"
#include "scripted_server.h"
#include "widgets.h"
#include "widgets/search_field.h"
#include "widgets/shimmer.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <sigc++/trackable.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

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
  expected.push_back("tab-0");  // the selected tab: the strip is one stop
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

// A picture opens above the screen it was chosen on; going back finds that screen as it was:
// the same tab, scrolled as far, the keyboard on the tile that was opened, nothing asked for
// again.
TEST_F(CatalogueScreensTest, GoingBackFromAPictureFindsTheGridWhereItWas) {
  server.respond("/p1.png", {200, pngBytes(), "image/png"});
  json records = json::array();
  for (int id = 1; id <= 60; ++id) {
    records.push_back(
        record(id, server.root() + "p1.png", server.root() + "static/background.png"));
  }
  server.respond("/api/v1/coloring_images", {200, page(records)});
  start();
  auto& view = shownGrid();
  auto adjustment = view.grid().get_vadjustment();
  ASSERT_TRUE(runUntil([&] {
    return adjustment->get_upper() - adjustment->get_page_size() > 1000 &&
           adjustment->get_page_size() > 1;
  }));
  adjustment->set_value(1000);
  ImageItemWidget* tile = nullptr;
  ASSERT_TRUE(runUntil([&] {
    for (std::size_t i = 20; i < 60 && !tile; ++i) {
      auto* shown = dynamic_cast<ImageItemWidget*>(view.grid().tileFor(i));
      if (shown && shown->get_mapped() &&
          shown->picture().state() == images::NetworkPicture::State::Shown) {
        tile = shown;
      }
    }
    return tile != nullptr;
  }));
  const int id = tile->coloringImage().id;
  server.clearRequests();
  tile->grab_focus();
  testing_support::drainPending();
  const double scrolled = adjustment->get_value();
  ASSERT_GT(scrolled, 0);
  testing_support::pressKey(*tile, GDK_KEY_Return);
  auto& navigator = app->root().navigator();
  ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "paint"; }));
  EXPECT_EQ(navigator.depth(), 2u) << "above the home screen";
  auto* paint = dynamic_cast<PaintWidget*>(navigator.currentWidget());
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->id(), id);
  EXPECT_TRUE(runUntil([&] { return bool(paint->canvas().picture()); })) << "the line art";

  server.clearRequests();
  ASSERT_TRUE(app->root().back());
  ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "/home"; }));
  EXPECT_EQ(&shownGrid(), &view) << "the same screen";
  EXPECT_EQ(adjustment->get_value(), scrolled);
  ASSERT_TRUE(runUntil([&] { return tile->has_focus(); })) << "the keyboard on the tile";
  EXPECT_EQ(tile->coloringImage().id, id);
  EXPECT_EQ(tile->picture().state(), images::NetworkPicture::State::Shown);
  testing_support::drainPending();
  EXPECT_TRUE(server.requests().empty()) << "nothing asked for again";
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

// Thousands of books cost a screenful of tiles, and a book named with megabytes of text
// neither freezes the tab nor widens the window.
TEST_F(CatalogueScreensTest, ManyBooksAndLongNamesCostOnlyWhatIsInView) {
  json books = json::array();
  for (int i = 0; i < 3000; ++i) books.push_back(record(i, "", ""));
  books[0]["name"] = std::string(1 << 20, 'w');
  server.respond("/api/v1/coloring_images", {200, page(json::array())});
  server.respond("/api/v1/coloring_books", {200, page(books, 1, "coloring_books")});
  start();
  const int width = app->window().get_allocated_width();
  state::find<HomeController>()->tabController->select(2);
  auto& view = shownGrid();
  ASSERT_TRUE(runUntil([&] { return view.grid().count() == 3000 && view.grid().tileFor(0); }));
  testing_support::drainPending();
  EXPECT_LT(view.grid().tilesMade(), 60u) << "tiles for the rows in view, not for every book";
  EXPECT_EQ(app->window().get_allocated_width(), width);
  EXPECT_LE(view.grid().tileFor(0)->get_allocated_width(), width / 3);
}

class SearchScreenTest : public CatalogueScreensTest {
 protected:
  // No search of this test may still be running when the next test starts: its answer would
  // reach a controller that this test's observers still watch.
  void TearDown() override {
    if (controller) {
      EXPECT_TRUE(runUntil([&] {
        return !controller->isLoading.get() && !controller->isLoadingMore.get() &&
               server.inProgress() == 0;
      }));
    }
  }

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
  // The requests made since the first `before` of them.
  std::vector<std::string> queriesSince(std::size_t before) {
    std::vector<std::string> asked = queries();
    asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(before));
    return asked;
  }
  std::vector<std::int64_t> ids() {
    std::vector<std::int64_t> out;
    for (const auto& image : controller->images) out.push_back(image.id);
    return out;
  }
  // Types one key into the field as the keyboard would.
  void type(unsigned keyval) { testing_support::pressKey(*field, keyval); }
  // Waits until the search for the field's text has shown its first page.
  void waitForFirstPage() {
    ASSERT_TRUE(runUntil([&] { return !controller->isLoading.get(); }));
    testing_support::drainPending();
  }
  // Scrolls the results by `pixels` (to their end when 0) as the user would: once the grid has
  // its size and shows all the records it has, so that there is somewhere to scroll to.
  void scroll(CatalogueGridView& view, double pixels = 0) {
    auto adjustment = view.grid().get_vadjustment();
    ASSERT_TRUE(runUntil([&] {
      return view.grid().get_allocated_width() > 1 && adjustment->get_page_size() > 1 &&
             adjustment->get_upper() - adjustment->get_page_size() >=
                 adjustment->get_value() + std::max(pixels, 1.0);
    }));
    adjustment->set_value(pixels > 0 ? adjustment->get_value() + pixels
                                     : adjustment->get_upper() - adjustment->get_page_size());
  }
  // Scrolls the results to their end and waits for the further page that this asks for.
  void scrollForNextPage(CatalogueGridView& view) {
    const std::size_t before = controller->images.size();
    scroll(view);
    ASSERT_TRUE(runUntil(
        [&] { return controller->images.size() > before && !controller->isLoadingMore.get(); }));
  }

  std::shared_ptr<SearchController> controller;
  Gtk::Entry* field = nullptr;
};

// Pages of 12 records whose ids tell the text (its index in `texts`, plus one), the page and
// the place: 10000 * text + 100 * page + place. Each text has `totalPages` pages. Answers
// for which `hold` is true wait for the test to release them.
struct SearchCatalogue {
  std::vector<std::string> texts;
  int totalPages = 10;
  std::function<bool(const std::string& q, int page)> hold = nullptr;

  static std::int64_t id(int text, int page, int place) {
    return 10000 * text + 100 * page + place;
  }
  std::vector<std::int64_t> ids(const std::string& q, int page) const {
    const int text = static_cast<int>(std::find(texts.begin(), texts.end(), q) - texts.begin() + 1);
    std::vector<std::int64_t> out;
    for (int place = 0; place < 12; ++place) out.push_back(id(text, page, place));
    return out;
  }
  ScriptedServer::Script script() const {
    return [*this](const ScriptedServer::Request& request) {
      const std::string q = request.query.at("q");
      const int number = std::stoi(request.query.at("page"));
      json list = json::array();
      for (std::int64_t id : ids(q, number)) list.push_back(record(id, "", "x"));
      return ScriptedServer::Response{
          .status = 200, .body = page(list, totalPages), .held = hold && hold(q, number)};
    };
  }
};

// The field as drawn: how many pixels of its text area differ from its ground.
int inkInTextArea(Gtk::Entry& field) {
  const int width = field.get_allocated_width();
  const int height = field.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  gtk_widget_draw(GTK_WIDGET(field.gobj()), cr->cobj());
  surface->flush();
  const Gdk::Rectangle area = field.get_text_area();
  const unsigned char* data = surface->get_data();
  int ink = 0;
  // From the second column on: the caret of a focused field stands in the first.
  for (int y = area.get_y(); y < area.get_y() + area.get_height(); ++y) {
    for (int x = area.get_x() + 3; x < area.get_x() + area.get_width(); ++x) {
      const unsigned char* p = data + y * surface->get_stride() + 4 * x;
      if (p[0] < 200 || p[1] < 200 || p[2] < 200) ++ink;
    }
  }
  return ink;
}

TEST_F(SearchScreenTest, OpensWithAFocusedEmptyFieldAndSearchesNothing) {
  openSearch();
  EXPECT_TRUE(runUntil([&] { return field->is_focus(); }));
  testing_support::waitForFrame(*field);
  EXPECT_EQ(field->get_icon_name(Gtk::ENTRY_ICON_PRIMARY), "system-search-symbolic");
  // The hint shows in the focused field, which the toolkit's own hint does not.
  auto& search = dynamic_cast<widgets::SearchField&>(*field);
  EXPECT_EQ(search.hint(), "Search...");
  const int withHint = inkInTextArea(*field);
  search.setHint("");
  EXPECT_GT(withHint, inkInTextArea(*field) + 20);
  search.setHint("Search...");
  field->set_text("c");
  field->set_text("");
  EXPECT_EQ(inkInTextArea(*field), withHint) << "back once the field is empty again";
  EXPECT_FALSE(app->onScreen("search-nothing-found").get_visible());
}

// A search that the catalogue answers with no picture says so, in the app's language, until
// the text changes; one that could not be answered says nothing of the kind.
TEST_F(SearchScreenTest, ASearchThatFindsNothingSaysSo) {
  server.setScript([](const ScriptedServer::Request& request) {
    const std::string q = request.query.at("q");
    if (q == "broken") return ScriptedServer::Response{500, "no"};
    json list = json::array();
    if (q == "cat") list.push_back(record(5, "", "x"));
    return ScriptedServer::Response{200, page(list)};
  });
  openSearch();
  auto& nothing = app->onScreen<Gtk::Label>("search-nothing-found");
  EXPECT_EQ(nothing.get_text(), "No pictures found");
  struct Case {
    const char* text;
    bool saysNothingFound;
  };
  for (Case c :
       {Case{"zebra", true}, Case{"cat", false}, Case{"zebras", true}, Case{"broken", false}}) {
    field->set_text(c.text);
    EXPECT_FALSE(nothing.get_visible()) << c.text << ": not while it searches";
    waitForFirstPage();
    EXPECT_EQ(nothing.get_visible(), c.saysNothingFound) << c.text;
  }
}

TEST_F(SearchScreenTest, EveryChangeOfTheTextClearsTheListAndSearchesAnew) {
  server.setScript([](const ScriptedServer::Request& request) {
    const std::string q = request.query.at("q");
    return ScriptedServer::Response{200, page(json::array({record(100 + q.size(), "", "x")}))};
  });
  openSearch();
  std::vector<std::string> events;
  // The controller may outlive this test (a running search holds it): the observer must not.
  sigc::trackable listening;
  controller->images.observe(sigc::track_obj(
      [&](const state::ListChange& change) {
        events.push_back(change.kind == state::ListChange::Kind::Reset ? "clear" : "add");
      },
      listening));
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
  ASSERT_TRUE(runUntil([&] { return queries().size() == 1; }));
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

// The report: search "e", scroll to page 4, type "r". The list is cleared, the grid shrinks and
// its scroll position snaps back, which asks for a further page: that must not be page 5 of
// the new text, nor anything before the new text's page 1.
TEST_F(SearchScreenTest, EditingWhileScrolledDownStartsTheNewTextAtPageOneAndPagingGoesOn) {
  struct Case {
    const char* name;
    const char* before;
    std::function<void(Gtk::Entry&)> edit;
    const char* after;
  };
  const Case cases[] = {
      {"typing a character", "e",
       [](Gtk::Entry& field) { testing_support::pressKey(field, GDK_KEY_r); }, "er"},
      {"deleting the last character", "er",
       [](Gtk::Entry& field) { testing_support::pressKey(field, GDK_KEY_BackSpace); }, "e"},
      {"replacing the text", "e", [](Gtk::Entry& field) { field.set_text("owl"); }, "owl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SearchCatalogue catalogue{.texts = {"e", "er", "owl"}};
    server.setScript(catalogue.script());
    openSearch();
    ASSERT_TRUE(runUntil([&] { return field->is_focus(); }));
    field->set_text(c.before);
    field->set_position(-1);
    waitForFirstPage();
    auto& view = shownGrid();
    for (int more = 0; more < 3; ++more) scrollForNextPage(view);
    ASSERT_EQ(controller->images.size(), 48u) << "page 4 is shown";
    ASSERT_GT(view.grid().get_vadjustment()->get_value(), 0);
    const std::size_t asked = queries().size();

    c.edit(*field);
    ASSERT_EQ(field->get_text(), c.after);
    waitForFirstPage();
    EXPECT_EQ(queriesSince(asked), std::vector<std::string>{std::string(c.after) + "@1"});
    EXPECT_EQ(ids(), catalogue.ids(c.after, 1));
    EXPECT_EQ(controller->page, 1);
    EXPECT_EQ(controller->totalPages, 10);
    EXPECT_TRUE(controller->hasMore);

    scrollForNextPage(shownGrid());
    EXPECT_EQ(queriesSince(asked),
              (std::vector<std::string>{std::string(c.after) + "@1", std::string(c.after) + "@2"}));
    std::vector<std::int64_t> shown = catalogue.ids(c.after, 1);
    for (std::int64_t id : catalogue.ids(c.after, 2)) shown.push_back(id);
    EXPECT_EQ(ids(), shown);
    EXPECT_TRUE(controller->hasMore);
    app.reset();
    controller.reset();
    server.clearRequests();
  }
}

// An answer that belongs to an earlier text, or to a page asked for under it, comes after the
// new text's first page is shown: it changes neither the list nor the paging of the new text.
TEST_F(SearchScreenTest, ALateAnswerForAnEarlierTextOrPageLeavesTheNewSearchAlone) {
  struct Case {
    const char* name;
    // Which answers wait for the test; the first two pages of the new text "dog" never do.
    std::function<bool(const std::string& q, int page)> hold;
    unsigned heldStatus;
    int pagesShownBeforeTheEdit;  // of "cat"; 0: its first page is still on its way
    bool nextPageWaits;           // the page after those was asked for and waits
    const char* logged;           // the tag of the failure that the held answer logs
  };
  const Case cases[] = {
      {"the first page", [](const std::string& q, int page) { return q == "cat" && page == 1; },
       200, 0, false, nullptr},
      {"the first page, failing",
       [](const std::string& q, int page) { return q == "cat" && page == 1; }, 500, 0, false,
       "getSearchImages"},
      {"a further page", [](const std::string& q, int page) { return q == "cat" && page == 2; },
       200, 1, true, nullptr},
      {"a further page, failing",
       [](const std::string& q, int page) { return q == "cat" && page == 2; }, 500, 1, true,
       "_loadMore"},
      // Scrolled down to page 4: the scroll position snaps back when the list is cleared, which
      // asks for a further page; nothing asked for then may reach the new list.
      {"a page asked for while the list was cleared",
       [](const std::string&, int page) { return page > 4; }, 200, 4, false, nullptr},
  };
  std::vector<std::string> logged;
  devlog::ScopedSink sink{
      [&logged](const devlog::Record& record) { logged.push_back(devlog::format(record)); }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchCatalogue catalogue{.texts = {"cat", "dog"}, .totalPages = 5, .hold = c.hold};
    const ScriptedServer::Script pages = catalogue.script();
    server.setScript([&c, pages](const ScriptedServer::Request& request) {
      ScriptedServer::Response response = pages(request);
      if (response.held) response.status = c.heldStatus;
      return response;
    });
    openSearch();
    field->set_text("cat");
    if (c.pagesShownBeforeTheEdit > 0) {
      waitForFirstPage();
      auto& view = shownGrid();
      for (int shown = 1; shown < c.pagesShownBeforeTheEdit; ++shown) scrollForNextPage(view);
      ASSERT_EQ(controller->images.size(), 12u * c.pagesShownBeforeTheEdit);
      if (c.nextPageWaits) {
        scroll(view, 1);
        ASSERT_TRUE(runUntil([&] { return server.inProgress() == 1; }));
      }
    } else {
      ASSERT_TRUE(runUntil([&] { return server.inProgress() == 1; }));
    }

    field->set_text("dog");
    waitForFirstPage();
    ASSERT_TRUE(runUntil([&] { return controller->images.size() == 12; }));
    auto checkTheNewSearch = [&](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(ids(), catalogue.ids("dog", 1));
      EXPECT_EQ(controller->page, 1);
      EXPECT_EQ(controller->totalPages, 5);
      EXPECT_TRUE(controller->hasMore);
      EXPECT_FALSE(controller->isLoading.get());
      EXPECT_FALSE(controller->isLoadingMore.get());
    };
    checkTheNewSearch("while the earlier answer waits");
    server.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return server.inProgress() == 0; }));
    testing_support::drainPending();
    checkTheNewSearch("after the earlier answer came");
    if (c.logged) {
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_TRUE(logged[0].starts_with("Error: SearchController: " + std::string(c.logged) +
                                        " - error: The server answered 500"))
          << logged[0];
    } else {
      EXPECT_TRUE(logged.empty()) << logged.front();
    }

    // Paging of the new text goes on from its page 1.
    const std::size_t asked = queries().size();
    scrollForNextPage(shownGrid());
    EXPECT_EQ(queriesSince(asked), std::vector<std::string>{"dog@2"});
    EXPECT_EQ(controller->images.size(), 24u);
    app.reset();
    controller.reset();
    server.clearRequests();
    logged.clear();
  }
}

// GTK changes the text twice when a key replaces a selection (or a character in overwrite
// mode): the deletion first, then the insertion. That is one edit, and one search.
TEST_F(SearchScreenTest, OneEditOfTheTextIsOneSearch) {
  struct Case {
    const char* name;
    std::function<void(Gtk::Entry&)> prepare;
    unsigned key;
    const char* text;
  };
  const Case cases[] = {
      {"typing over the whole text", [](Gtk::Entry& e) { e.select_region(0, -1); }, GDK_KEY_z, "z"},
      {"typing over part of the text", [](Gtk::Entry& e) { e.select_region(1, 2); }, GDK_KEY_z,
       "azc"},
      {"typing in overwrite mode",
       [](Gtk::Entry& e) {
         e.set_overwrite_mode(true);
         e.set_position(0);
       },
       GDK_KEY_q, "qbc"},
      {"typing at the end", [](Gtk::Entry& e) { e.set_position(-1); }, GDK_KEY_d, "abcd"},
      {"deleting a selection", [](Gtk::Entry& e) { e.select_region(0, -1); }, GDK_KEY_Delete, ""},
  };
  server.setScript([](const ScriptedServer::Request&) {
    return ScriptedServer::Response{200, page(json::array({record(1, "", "x")}))};
  });
  openSearch();
  ASSERT_TRUE(runUntil([&] { return field->is_focus(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->set_overwrite_mode(false);
    field->set_text("abc");
    waitForFirstPage();
    const std::size_t asked = queries().size();
    std::vector<std::string> events;
    sigc::trackable listening;
    controller->images.observe(sigc::track_obj(
        [&](const state::ListChange& change) {
          events.push_back(change.kind == state::ListChange::Kind::Reset ? "clear" : "add");
        },
        listening));

    c.prepare(*field);
    type(c.key);
    ASSERT_EQ(field->get_text(), c.text);
    waitForFirstPage();
    EXPECT_EQ(queriesSince(asked), std::vector<std::string>{std::string(c.text) + "@1"});
    EXPECT_EQ(events, (std::vector<std::string>{"clear", "add"}));
  }
}

}  // namespace
