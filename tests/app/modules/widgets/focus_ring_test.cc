// The keyboard's focus ring on the catalogue tiles and on an ordinary button, as drawn in the
// whole app in its light and its dark theme.
#include "app/common/app_config.h"
#include "app/common/mixin/error_handling_mixin.h"
#include "app/helper/http_client_helper.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "app_harness.h"
#include "crayonia_config.h"
#include "main_loop.h"
#include "pictures.h"
#include "prefs/preference_store.h"
#include "scripted_server.h"
#include "theme/colour.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gdkmm/seat.h>
#include <giomm/settings.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace crayonia;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::AppHarness;
using testing_support::runUntil;
using testing_support::ScriptedServer;
using Shot = Cairo::RefPtr<Cairo::ImageSurface>;

class AlwaysConnected : public net::Reachability {
 public:
  async::Task<net::Connection> connection() override { co_return net::Connection::Network; }
};

std::string page(const char* key, int items) {
  json list = json::array();
  for (int id = 1; id <= items; ++id) {
    list.push_back({{"id", id},
                    {"name", "Item " + std::to_string(id)},
                    {"image_url", ""},
                    {"coloring_url", ""},
                    {"created_at", "c"},
                    {"updated_at", "u"}});
  }
  return json{{"pagination", {{"total_pages", 1}}}, {key, list}}.dump();
}

theme::Colour colourAt(const Shot& shot, int x, int y) {
  const unsigned pixel = testing_support::pixelAt(shot, x, y);  // opaque: nothing premultiplied
  return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
          static_cast<std::uint8_t>(pixel), 255};
}

// What focus changed across the left edge of a control, halfway down: the run of pixels it
// painted, and the contrast of their colour with the unchanged pixels on either side.
struct Ring {
  int width = 0;
  bool solid = false;  // the run is one colour
  double outside = 0;
  double inside = 0;
};

std::ostream& operator<<(std::ostream& out, const Ring& ring) {
  return out << ring.width << " px" << (ring.solid ? "" : " of mixed colours") << ", "
             << ring.outside << ":1 outside, " << ring.inside << ":1 inside";
}

Ring ringAcrossLeftEdge(Gtk::Widget& control, Gtk::Window& window, const Shot& before,
                        const Shot& after) {
  int left = 0;
  int y = 0;
  control.translate_coordinates(window, 0, control.get_allocated_height() / 2, left, y);
  // Wide enough for a ring in a tile's margin or within a button's border, short of what
  // the control shows.
  constexpr int kStrip = 9;
  int first = -1;
  int last = -1;
  for (int x = std::max(1, left - 2); x < left + kStrip; ++x) {
    if (testing_support::pixelAt(before, x, y) != testing_support::pixelAt(after, x, y)) {
      if (first < 0) first = x;
      last = x;
    }
  }
  Ring ring;
  if (first < 0) return ring;
  ring.width = last - first + 1;
  const theme::Colour colour = colourAt(after, first, y);
  ring.solid = true;
  for (int x = first; x <= last; ++x) ring.solid = ring.solid && colourAt(after, x, y) == colour;
  ring.outside = theme::contrastRatio(colour, colourAt(after, first - 1, y));
  ring.inside = theme::contrastRatio(colour, colourAt(after, last + 1, y));
  return ring;
}

class FocusRingTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID));
    server.respond("/api/v1/coloring_images", {200, page("coloring_images", 12)});
    server.respond("/api/v1/coloring_books", {200, page("coloring_books", 6)});
    // The popular list never comes, so its tab offers to try again.
    server.respond("/api/v1/coloring_images/popular", {.status = 200, .held = true});
    desktop = Gio::Settings::create("org.gnome.desktop.interface");
    desktop->set_string("color-scheme", GetParam() ? "prefer-dark" : "prefer-light");
    app = std::make_unique<AppHarness>();
    testing_support::giveKeyboardFocus(app->window());
    // A pointer left over a tile by an earlier test on the display would light it up.
    auto display = Gdk::Display::get_default();
    Gdk::Rectangle area;
    display->get_monitor(0)->get_geometry(area);
    display->get_default_seat()->get_pointer()->warp(display->get_default_screen(),
                                                     area.get_x() + area.get_width() - 1,
                                                     area.get_y() + area.get_height() - 1);
  }

  void TearDown() override {
    app.reset();
    desktop->reset("color-scheme");
    testing_support::drainPending();
  }

  CatalogueGridView& gridOn(const std::string& view) {
    auto grids = testing_support::findAll<CatalogueGridView>(app->widget(view));
    if (grids.empty()) throw std::runtime_error(view + " has no catalogue grid");
    return *grids.front();
  }

  Gtk::Widget& shownTile(const std::string& view, std::size_t index) {
    auto& grid = gridOn(view).grid();
    if (!runUntil([&] { return grid.tileFor(index) && grid.tileFor(index)->get_mapped(); })) {
      throw std::runtime_error(view + " shows no tile " + std::to_string(index));
    }
    return *grid.tileFor(index);
  }

  // What the window shows while it has the keyboard, without which it draws no focus: windows
  // of tests beside this one on the display take the keyboard away now and then.
  Shot shot() {
    Gtk::Window& window = app->window();
    Shot drawn;
    runUntil([&] {
      if (!window.has_toplevel_focus()) testing_support::giveKeyboardFocus(window);
      drawn = testing_support::snapshot(window);
      return window.has_toplevel_focus();
    });
    return drawn;
  }

  void expectClearRing(const Ring& ring, const char* what) {
    EXPECT_GE(ring.width, 2) << what << ": " << ring;
    EXPECT_TRUE(ring.solid) << what << ": " << ring;
    EXPECT_GE(ring.outside, 3.0) << what << ": " << ring;
    EXPECT_GE(ring.inside, 3.0) << what << ": " << ring;
  }

  ScriptedServer server;
  AppConfig::ScopedServerRoot root{server.root()};
  ErrorHandlingMixin::ScopedReachability reachability{std::make_shared<AlwaysConnected>()};
  HttpClientHelper::ScopedTimeouts timeouts{{.connect = 5s, .whole = 1500ms}};
  Glib::RefPtr<Gio::Settings> desktop;
  std::unique_ptr<AppHarness> app;
};

TEST_P(FocusRingTest, OnlyTheKeyboardsFocusHasAClearRing) {
  ASSERT_TRUE(app->waitUntilReady());
  Gtk::Window& window = app->window();
  Gtk::Widget& first = shownTile("newest-image-view", 0);
  Gtk::Widget& second = shownTile("newest-image-view", 1);
  ASSERT_FALSE(window.get_focus_visible()) << "no key has been pressed yet";
  const Shot unfocused = shot();
  int x = 0;
  int y = 0;
  first.translate_coordinates(window, 1, first.get_allocated_height() / 2, x, y);
  const double ground = theme::relativeLuminance(colourAt(unfocused, x, y));
  ASSERT_TRUE(GetParam() ? ground < 0.1 : ground > 0.5) << "the screen in the theme asked for";

  // A click gives the focus without a ring.
  first.grab_focus();
  ASSERT_EQ(window.get_focus(), &first);
  EXPECT_EQ(ringAcrossLeftEdge(first, window, unfocused, shot()).width, 0);

  testing_support::pressKey(window, GDK_KEY_Right);
  ASSERT_TRUE(runUntil([&] { return window.get_focus() == &second; }));
  expectClearRing(ringAcrossLeftEdge(second, window, unfocused, shot()), "picture tile");

  state::find<HomeController>()->tabController->select(2);
  Gtk::Widget& book = shownTile("coloring-book-view", 0);
  Shot before = shot();
  book.grab_focus();
  expectClearRing(ringAcrossLeftEdge(book, window, before, shot()), "book tile");

  state::find<HomeController>()->tabController->select(1);
  auto& popular = gridOn("popular-image-view");
  ASSERT_TRUE(runUntil([&] { return popular.offersRetry() && popular.get_mapped(); }));
  app->root().snackBars().closeCurrent();
  auto& retry = *testing_support::findByName(popular, "catalogue-retry-button");
  before = shot();
  retry.grab_focus();
  expectClearRing(ringAcrossLeftEdge(retry, window, before, shot()), "retry button");
}

INSTANTIATE_TEST_SUITE_P(Themes, FocusRingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
