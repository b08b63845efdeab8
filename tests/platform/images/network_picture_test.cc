/*
 * Tests the `NetworkPicture` widget in real GTK windows, from address to drawn pixels. An address
 * set on a picture stays in `Waiting` until the widget is mapped; then the shared loader fetches
 * it from the `ScriptedServer`, and the state goes through `Loading` to `Shown` or `Failed`. The
 * tests turn the main loop until a state or count is reached, then inspect a snapshot and the
 * server's list of requests. Test pictures are red on the left and blue on the right, so a probe
 * tells which part of the picture landed where.
 */
#include "images/network_picture.h"
#include "main_loop.h"
#include "picture_fixtures.h"
#include "scripted_server.h"
#include "widgets.h"

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <gtest/gtest.h>

namespace {

using images::Layout;
using images::NetworkPicture;
using picture_testing::kBlue;
using picture_testing::kRed;
using picture_testing::makeLoader;
using picture_testing::pixelAt;
using picture_testing::pngBytes;
using picture_testing::snapshot;
using testing_support::runUntil;
using testing_support::ScriptedServer;
using namespace std::chrono_literals;

constexpr unsigned kTransparent = 0;

// An image answer with status 200; the delay is zero unless given.
ScriptedServer::Response png(std::string bytes, std::chrono::milliseconds delay = 0ms) {
  return {.status = 200, .body = std::move(bytes), .contentType = "image/png", .delay = delay};
}

// Pixels of `surface` for which `test` holds.
template <typename Test>
int countPixels(const Cairo::RefPtr<Cairo::ImageSurface>& surface, Test test) {
  int count = 0;
  for (int y = 0; y < surface->get_height(); ++y) {
    for (int x = 0; x < surface->get_width(); ++x) count += test(pixelAt(surface, x, y)) ? 1 : 0;
  }
  return count;
}

// Exact matches only: a blended or half-transparent pixel counts as neither colour.
bool opaqueRedOrBlue(unsigned pixel) {
  return pixel == kRed || pixel == kBlue;
}

// Members are destroyed in reverse order, so the window goes first and the server last, after the
// fixture's hold on the loader is released. Pictures are locals of the tests and are gone before
// any of them.
class NetworkPictureTest : public testing::Test {
 protected:
  // `picture` alone in a window, at `width` x `height` unless it takes its own size.
  void present(NetworkPicture& picture, int width, int height) {
    // A width of 0 leaves the size request unset, and the height is then ignored.
    if (width > 0) picture.set_size_request(width, height);
    window_.add(picture);
    picture.show();
    testing_support::showAndWait(window_);
  }

  ScriptedServer server_;
  std::shared_ptr<images::PictureLoader> loader_ = makeLoader();
  Gtk::Window window_;
};

TEST_F(NetworkPictureTest, ShowsASpinnerThenThePictureInItsLayout) {
  struct Case {
    Layout layout;
    int decodedWidth;
    // Points of the 100x100 widget and what must be drawn there.
    std::vector<std::tuple<int, int, unsigned>> probes;
  };
  // The picture is 200x100. Contained in 100x100 it is drawn 100x50, covering rows 25 to 75, so
  // rows 10 and 90 stay transparent. Covering the square it keeps its 200x100 pixels and loses 50
  // columns on each side, which puts the change from red to blue at x = 50.
  const Case cases[] = {
      {Layout::Contain,
       100,
       {{25, 50, kRed}, {75, 50, kBlue}, {50, 10, kTransparent}, {50, 90, kTransparent}}},
      {Layout::Cover, 200, {{10, 10, kRed}, {90, 90, kBlue}, {40, 5, kRed}, {60, 95, kBlue}}},
  };
  ScriptedServer::Response slow = png(pngBytes(200, 100));
  // Held back until `releaseHeld`, so the loading state can be examined without racing the answer.
  slow.held = true;
  server_.respond("/wide.png", slow);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.layout));
    auto loader = makeLoader();  // its own caches, so each layout waits for the server
    Gtk::Window window;
    NetworkPicture picture(c.layout, loader);
    int loadedSignals = 0;
    // Connected before the address is set, so that no signal can be missed.
    picture.signalLoaded().connect([&] { ++loadedSignals; });
    picture.setAddress(server_.root() + "wide.png");
    picture.set_size_request(100, 100);
    window.add(picture);
    picture.show();
    testing_support::showAndWait(window);

    EXPECT_EQ(picture.state(), NetworkPicture::State::Loading);
    auto loading = snapshot(picture);
    // Something is drawn while loading, but in neither of the picture's colours.
    EXPECT_GT(countPixels(loading, [](unsigned p) { return p != kTransparent; }), 0);
    EXPECT_EQ(countPixels(loading, opaqueRedOrBlue), 0);

    // The request has to be at the server before the release, or there would be no held answer to
    // let go.
    ASSERT_TRUE(runUntil([&] { return server_.inProgress() == 1; }));
    server_.releaseHeld();
    ASSERT_TRUE(runUntil([&] { return picture.state() == NetworkPicture::State::Shown; }));
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_EQ(picture.picture()->get_width(), c.decodedWidth);
    auto shown = snapshot(picture);
    for (const auto& [x, y, expected] : c.probes) {
      EXPECT_EQ(pixelAt(shown, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(NetworkPictureTest, NaturalLayoutTakesThePicturesOwnSizeAtTheTopLeft) {
  server_.respond("/small.png", png(pngBytes(60, 30)));
  NetworkPicture picture(Layout::Natural, loader_);
  bool loaded = false;
  picture.signalLoaded().connect([&] { loaded = true; });
  picture.setAddress(server_.root() + "small.png");
  // Larger than the 60x30 picture, so there can be empty space to its right and below it.
  window_.set_default_size(200, 200);
  present(picture, 0, 0);
  ASSERT_TRUE(runUntil([&] { return loaded; }));
  // The load changes the preferred size, but the allocation follows in a later layout pass, so it
  // needs a wait of its own.
  ASSERT_TRUE(runUntil([&] { return picture.get_allocated_width() >= 60; }));

  int minimum = 0;
  int natural = 0;
  picture.get_preferred_width(minimum, natural);
  EXPECT_EQ(natural, 60);
  picture.get_preferred_height(minimum, natural);
  EXPECT_EQ(natural, 30);
  EXPECT_EQ(picture.picture()->get_width(), 60);
  auto shown = snapshot(picture);
  EXPECT_EQ(pixelAt(shown, 5, 5), kRed);
  EXPECT_EQ(pixelAt(shown, 55, 25), kBlue);
  // The snapshot may be no larger than the picture itself; these probes are made only when the
  // point lies inside the surface.
  if (shown->get_width() > 70) EXPECT_EQ(pixelAt(shown, 70, 5), kTransparent);
  if (shown->get_height() > 40) EXPECT_EQ(pixelAt(shown, 5, 40), kTransparent);
}

TEST_F(NetworkPictureTest, ShowsTheErrorMarkWhenThereIsNoPicture) {
  server_.respond("/missing.png",
                  {.status = 404, .body = "", .contentType = "text/plain", .delay = 0ms});
  // Three ways to have no picture: an error status, an empty address and a scheme that is not
  // fetched from the server.
  for (const std::string& address :
       {server_.root() + "missing.png", std::string(), std::string("file:///etc/hostname")}) {
    SCOPED_TRACE(address);
    // The server is shared by the three rounds, so its list is emptied for the count below to
    // concern one address.
    server_.clearRequests();
    Gtk::Window window;
    NetworkPicture picture(Layout::Contain, loader_);
    std::string failure;
    picture.signalFailed().connect([&](const std::string& reason) { failure = reason; });
    picture.setAddress(address);
    picture.set_size_request(100, 100);
    window.add(picture);
    picture.show();
    testing_support::showAndWait(window);
    ASSERT_TRUE(runUntil([&] { return picture.state() == NetworkPicture::State::Failed; }));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(failure, picture.failure());
    // Only the missing.png address causes a request. The empty address and the one starting with
    // 'f', for "file:", must fail without one.
    EXPECT_EQ(server_.requests().size(), address.empty() || address[0] == 'f' ? 0u : 1u);

    auto shown = snapshot(picture);
    // A mark in the middle, nothing near the edges.
    int middle = 0;
    for (int y = 30; y < 70; ++y) {
      for (int x = 30; x < 70; ++x) middle += pixelAt(shown, x, y) != kTransparent ? 1 : 0;
    }
    EXPECT_GT(middle, 50);
    // The whole widget has as many drawn pixels as the middle 40x40 square, so none lie outside
    // it.
    EXPECT_EQ(countPixels(shown, [](unsigned p) { return p != kTransparent; }), middle);
  }
}

TEST_F(NetworkPictureTest, FetchesOnlyOnceMapped) {
  server_.respond("/shown.png", png(pngBytes(20, 20)));
  server_.respond("/hidden.png", png(pngBytes(20, 20)));
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  NetworkPicture shown(Layout::Contain, loader_);
  NetworkPicture hidden(Layout::Contain, loader_);
  // In no window at all; in the natural layout it needs no allocation to know its size.
  NetworkPicture detached(Layout::Natural, loader_);
  for (auto* picture : {&shown, &hidden, &detached}) picture->set_size_request(40, 40);
  shown.setAddress(server_.root() + "shown.png");
  hidden.setAddress(server_.root() + "hidden.png");
  // No answer is set up for this path, since the request must never be made.
  detached.setAddress(server_.root() + "detached.png");
  box.pack_start(shown);
  box.pack_start(hidden);
  shown.show();
  // Shows the box alone, not its children, so `hidden` stays unmapped inside a visible window.
  box.show();
  window_.add(box);
  testing_support::showAndWait(window_);

  ASSERT_TRUE(runUntil([&] { return shown.state() == NetworkPicture::State::Shown; }));
  // With the loader idle, a missing request means that none was made, not that it is still on its
  // way.
  ASSERT_TRUE(runUntil([&] { return loader_->idle(); }));
  EXPECT_EQ(hidden.state(), NetworkPicture::State::Waiting);
  EXPECT_EQ(detached.state(), NetworkPicture::State::Waiting);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].path, "/shown.png");

  // The box is already on screen, so showing the child maps it and starts its fetch.
  hidden.show();
  ASSERT_TRUE(runUntil([&] { return hidden.state() == NetworkPicture::State::Shown; }));
  EXPECT_EQ(server_.requestsTo("/hidden.png").size(), 1u);
  EXPECT_TRUE(server_.requestsTo("/detached.png").empty());
}

TEST_F(NetworkPictureTest, HiddenPicturesWaitBehindThoseInView) {
  // Gives the same small picture to the two tiles, whose paths have no answer of their own.
  server_.setScript([](const ScriptedServer::Request&) { return png(pngBytes(20, 20)); });
  ScriptedServer::Response blocking = png(pngBytes(20, 20));
  blocking.held = true;
  server_.respond("/blocker.png", blocking);
  // With one fetch at a time, the order of the server's requests shows the order in which the
  // loader picked them.
  auto loader = makeLoader(1);
  // Holds the only slot while the pictures line up behind it.
  images::PictureTicket blocker =
      loader->request(server_.root() + "blocker.png", images::PictureSize::natural(),
                      images::Priority::InView, [](images::PictureOutcome) {});
  // The blocker must be under way before the tiles ask, or one of them could take the slot.
  ASSERT_TRUE(runUntil([&] { return server_.inProgress() == 1; }));

  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  NetworkPicture first(Layout::Contain, loader);
  NetworkPicture second(Layout::Contain, loader);
  first.setAddress(server_.root() + "first.png");
  second.setAddress(server_.root() + "second.png");
  for (auto* picture : {&first, &second}) {
    picture->set_size_request(40, 40);
    box.pack_start(*picture);
  }
  box.show();
  window_.add(box);
  testing_support::showAndWait(window_);
  first.show();
  // Waiting after each `show` fixes the order of arrival: `first` is queued ahead of `second`.
  // Only hiding it can then let `second` overtake.
  ASSERT_TRUE(runUntil([&] { return loader->waitingFetches() == 1; }));
  second.show();
  ASSERT_TRUE(runUntil([&] { return loader->waitingFetches() == 2; }));
  first.hide();
  // Still just the blocker; both tiles are waiting, so the change of priority comes in time.
  ASSERT_EQ(server_.requests().size(), 1u);

  server_.releaseHeld();
  ASSERT_TRUE(runUntil([&] { return loader->idle(); }));
  // The blocker, then `second`, then `first`: hiding a picture puts its fetch back but does not
  // cancel it.
  ASSERT_EQ(server_.requests().size(), 3u);
  EXPECT_EQ(server_.requests()[1].path, "/second.png");
  // Hidden, it still came, only later.
  EXPECT_EQ(server_.requests()[2].path, "/first.png");
  EXPECT_EQ(first.state(), NetworkPicture::State::Shown);
}

TEST_F(NetworkPictureTest, AsksAgainWhenItsSizeChangesALot) {
  server_.respond("/wide.png", png(pngBytes(400, 200)));
  NetworkPicture picture(Layout::Contain, loader_);
  picture.setAddress(server_.root() + "wide.png");
  present(picture, 100, 100);
  ASSERT_TRUE(runUntil([&] { return picture.state() == NetworkPicture::State::Shown; }));
  // 400x200 contained in 100x100 is decoded at 100x50, not at its full size.
  EXPECT_EQ(picture.picture()->get_width(), 100);

  picture.set_size_request(110, 110);  // too little to matter
  // Both waits are needed: first for the new allocation to arrive, then for any load it might have
  // started to end. Only then does an unchanged width prove that nothing was decoded anew.
  ASSERT_TRUE(runUntil([&] { return picture.get_allocated_width() == 110; }));
  ASSERT_TRUE(runUntil([&] { return loader_->idle(); }));
  EXPECT_EQ(picture.picture()->get_width(), 100);

  picture.set_size_request(300, 300);
  // The condition reads `picture()` on each turn of the loop, so the earlier pixels must stay
  // available until the 300 wide ones replace them.
  ASSERT_TRUE(runUntil([&] { return picture.picture()->get_width() == 300; }));
  EXPECT_EQ(picture.state(), NetworkPicture::State::Shown);
  // The larger picture came from the disk cache.
  EXPECT_EQ(server_.requests().size(), 1u);
}

// A grid shows a new tile once it is on screen and places it afterwards; a picture the memory
// cache holds at that size is there at once, in the middle of the placing.
TEST_F(NetworkPictureTest, APictureFromMemoryIsDrawnLikeAFreshOne) {
  server_.respond("/wide.png", png(pngBytes(200, 100)));
  Gtk::Box box(Gtk::ORIENTATION_HORIZONTAL);
  NetworkPicture fresh(Layout::Contain, loader_);
  NetworkPicture remembered(Layout::Contain, loader_);
  for (auto* picture : {&fresh, &remembered}) {
    picture->set_size_request(100, 100);
    picture->setAddress(server_.root() + "wide.png");
    box.pack_start(*picture, Gtk::PACK_SHRINK);
  }
  // Only `fresh` is shown at first. `remembered` has the same address and size but is unmapped, so
  // it asks for nothing until the picture has been loaded.
  fresh.show();
  box.show();
  window_.add(box);
  testing_support::showAndWait(window_);
  ASSERT_TRUE(runUntil([&] { return fresh.state() == NetworkPicture::State::Shown; }));

  remembered.show();
  ASSERT_TRUE(runUntil([&] { return remembered.state() == NetworkPicture::State::Shown; }));
  EXPECT_EQ(server_.requests().size(), 1u) << "the second came from memory";
  const auto first = snapshot(fresh);
  const auto second = snapshot(remembered);
  // The comparison below uses the bounds of `first` for both surfaces, so their sizes must agree
  // before it starts.
  ASSERT_EQ(second->get_width(), first->get_width());
  ASSERT_EQ(second->get_height(), first->get_height());
  EXPECT_EQ(countPixels(first, opaqueRedOrBlue), 100 * 50) << "200x100 contained in 100x100";
  int differing = 0;
  for (int y = 0; y < first->get_height(); ++y) {
    for (int x = 0; x < first->get_width(); ++x) {
      differing += pixelAt(first, x, y) != pixelAt(second, x, y) ? 1 : 0;
    }
  }
  // Pixel for pixel equality also catches a picture drawn at the wrong place, which a count of
  // colours would miss.
  EXPECT_EQ(differing, 0);
}

TEST_F(NetworkPictureTest, IsAnImageToScreenReaders) {
  // Neither shown nor given an address: role and description must be there without a loaded
  // picture.
  NetworkPicture picture(Layout::Contain, loader_);
  picture.setDescription("A cat on a sofa");
  auto accessible = picture.get_accessible();
  ASSERT_TRUE(accessible);
  EXPECT_EQ(accessible->get_role(), Atk::ROLE_IMAGE);
  EXPECT_EQ(accessible->get_name(), "A cat on a sofa");
}

}  // namespace
