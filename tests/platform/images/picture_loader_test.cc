/*
 * Runs a picture loader against a scripted local server and judges it from outside: by the
 * pictures handed out, the requests the server saw and the files in the cache directory. A load
 * can be answered from memory, then from disk, then from the server, and the request counts tell
 * which one it was. Delayed or held answers keep fetches in progress long enough to see how slots,
 * sharing and priorities work. The results arrive through the main loop, so each test has to turn
 * it, with loadNow or runUntil, before it checks them.
 */
#include "images/picture_loader.h"
#include "images/address.h"
#include "main_loop.h"
#include "picture_fixtures.h"
#include "scripted_server.h"
#include "temp_home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using images::PictureError;
using images::PictureLoader;
using images::PictureSize;
using images::Priority;
using picture_testing::kBlue;
using picture_testing::kRed;
using picture_testing::Loaded;
using picture_testing::loadNow;
using picture_testing::makeLoader;
using picture_testing::pixelAt;
using picture_testing::pngBytes;
using picture_testing::startLoad;
using testing_support::runUntil;
using testing_support::ScriptedServer;
using namespace std::chrono_literals;

// The content type is image/png whatever the bytes are, so the failure cases below can pass off a
// bitmap or cut data as a PNG.
ScriptedServer::Response png(std::string bytes, std::chrono::milliseconds delay = 0ms) {
  return {.status = 200, .body = std::move(bytes), .contentType = "image/png", .delay = delay};
}

// The names are left unsorted, which does for the callers here: they expect one name, none, or
// only a count.
std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

// Adds up the real file sizes, so the limit is checked against the disk and not against the
// cache's own bookkeeping.
std::uintmax_t bytesIn(const std::string& directory) {
  std::uintmax_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    total += entry.file_size();
  }
  return total;
}

TEST(PictureLoader, DecodesAtNaturalSizeAndIntoBoxes) {
  ScriptedServer server;
  server.respond("/a.png", png(pngBytes(200, 100)));
  auto loader = makeLoader();
  struct Case {
    PictureSize size;
    int width, height;
  };
  // The source is 200x100, so within 50x50 scales by a quarter to 50x25, while covering 50x50
  // scales by a half to 100x50.
  const Case cases[] = {
      {PictureSize::natural(), 200, 100},        {PictureSize::within(50, 50), 50, 25},
      {PictureSize::within(400, 400), 200, 100}, {PictureSize::within(40, 0), 40, 20},
      {PictureSize::covering(50, 50), 100, 50},
  };
  for (const Case& c : cases) {
    Loaded loaded = loadNow(loader, server.root() + "a.png", c.size);
    ASSERT_TRUE(loaded.picture) << c.size.key() << ": " << loaded.failure;
    EXPECT_EQ(loaded.picture->get_width(), c.width) << c.size.key();
    EXPECT_EQ(loaded.picture->get_height(), c.height) << c.size.key();
    // Sampled at a quarter and three quarters of the width, far from the seam where scaling mixes
    // the two colours: a width of 50 gives x = 12 and x = 37, with the seam at 25.
    EXPECT_EQ(pixelAt(loaded.picture, c.width / 4, c.height / 2), kRed) << c.size.key();
    EXPECT_EQ(pixelAt(loaded.picture, c.width * 3 / 4, c.height / 2), kBlue) << c.size.key();
  }
  // Every size after the first was decoded from the disk cache.
  EXPECT_EQ(server.requests().size(), 1u);
}

// Memory is for the tiles of a screen and those around them: a picture too large to be one is
// handed out but not kept, and a screen that closes has the loader forget what it kept.
TEST(PictureLoader, KeepsInMemoryOnlyPicturesOfATilesSizeAndForgetsThemWhenAsked) {
  ScriptedServer server;
  server.respond("/tile.png", png(pngBytes(40, 25)));
  server.respond("/lines.png", png(pngBytes(80, 50)));
  const std::string tile = server.root() + "tile.png";
  const std::string lines = server.root() + "lines.png";
  // A quarter of the memory is 40 x 25 pixels of 4 bytes.
  auto loader = makeLoader(4, "", 64 << 20, 4 * 40 * 25 * 4);

  // The tile takes 40 * 25 * 4 = 4000 bytes, exactly a quarter of the 16000 allowed, and is kept.
  // The other takes 80 * 50 * 4 = 16000 bytes, which would fill the whole memory by itself, and is
  // not.
  const Loaded small = loadNow(loader, tile);
  const Loaded large = loadNow(loader, lines);
  ASSERT_TRUE(small.picture) << small.failure;
  ASSERT_TRUE(large.picture) << large.failure;
  EXPECT_EQ(loader->cached(tile, PictureSize::natural()), small.picture);
  EXPECT_FALSE(loader->cached(lines, PictureSize::natural()));
  EXPECT_EQ(loader->memoryBytes(), std::size_t(40 * 25 * 4));

  loader->forgetDecoded();
  EXPECT_FALSE(loader->cached(tile, PictureSize::natural()));
  EXPECT_EQ(loader->memoryBytes(), 0u);
  // The surface is shared by reference count, so forgetting it in the loader must not touch the
  // one the caller still holds.
  EXPECT_EQ(pixelAt(small.picture, 5, 5), kRed) << "what was handed out stays whole";
  const Loaded again = loadNow(loader, tile);
  ASSERT_TRUE(again.picture) << again.failure;
  EXPECT_NE(again.picture, small.picture) << "decoded again";
  EXPECT_EQ(server.requestsTo("/tile.png").size(), 1u) << "from the disk, not the server";
}

TEST(PictureLoader, ASecondLoadComesFromMemoryAndAfterARestartFromDisk) {
  ScriptedServer server;
  server.respond("/a.png", png(pngBytes(64, 32)));
  const std::string address = server.root() + "a.png";
  const std::string directory = testing_support::makeTemporaryDirectory("pictures");
  auto loader = makeLoader(4, directory);
  // Asking what is cached before the first load must miss, and the request counts below show that
  // it costs no fetch either.
  EXPECT_FALSE(loader->cached(address, PictureSize::natural()));

  Loaded first = loadNow(loader, address);
  ASSERT_TRUE(first.picture) << first.failure;
  Loaded second = loadNow(loader, address);
  // Comparing the RefPtrs compares the surfaces themselves: the second load hands out the same
  // object, not an equal copy.
  EXPECT_EQ(second.picture, first.picture);
  EXPECT_EQ(loader->cached(address, PictureSize::natural()), first.picture);
  EXPECT_EQ(server.requests().size(), 1u);
  // The file is named after the address alone, without the requested size, which is what lets one
  // stored file serve several sizes.
  EXPECT_EQ(filesIn(directory), std::vector<std::string>{images::cacheKey(address)});

  // A new loader over the same directory stands in for a restart: its memory is empty but the file
  // is there. The picture is therefore a different surface with the same pixels, and the server
  // sees no second request.
  auto restarted = makeLoader(4, directory);
  EXPECT_FALSE(restarted->cached(address, PictureSize::natural()));
  Loaded fromDisk = loadNow(restarted, address);
  ASSERT_TRUE(fromDisk.picture) << fromDisk.failure;
  EXPECT_NE(fromDisk.picture, first.picture);
  EXPECT_EQ(pixelAt(fromDisk.picture, 10, 10), kRed);
  EXPECT_EQ(server.requests().size(), 1u);

  // A loader over another directory has nothing to go on and asks the server.
  ASSERT_TRUE(loadNow(makeLoader(), address).picture);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(PictureLoader, RefusesOtherAddressesBeforeReadingAnything) {
  ScriptedServer server;
  // The server would answer any path with a good picture, so a request that slipped through would
  // succeed and show up in its list.
  server.setScript([](const ScriptedServer::Request&) { return png(pngBytes(8, 8)); });
  const std::string directory = testing_support::makeTemporaryDirectory("local");
  const std::string picture = directory + "/picture.png";
  std::ofstream(picture, std::ios::binary) << pngBytes(8, 8);
  // A reader opening this would wait for a writer; the check below would find it waiting.
  const std::string pipe = directory + "/pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string root = server.root();
  const std::string hostAndPort = root.substr(std::string("http://").size());

  auto loader = makeLoader();
  // The list mixes local files, a pipe, inline data and other schemes. The ftp address names the
  // test server's own host and port, so only its scheme can be the reason for refusing it.
  for (const std::string& address : std::vector<std::string>{
           "file://" + picture, "file://" + pipe, picture, pipe,
           "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/"
           "5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==",
           "resource:///com/example/picture.png", "ftp://" + hostAndPort + "picture.png", "http://",
           "not an address", std::string()}) {
    Loaded loaded = loadNow(loader, address);
    EXPECT_FALSE(loaded.picture) << address;
    EXPECT_EQ(loaded.reason, PictureError::Reason::UnsupportedAddress) << address;
    EXPECT_NE(loaded.failure.find(address), std::string::npos) << loaded.failure;

    // Opening a pipe for writing without blocking fails with ENXIO when nobody has it open for
    // reading. Success would therefore mean that the loader had opened the pipe and was still
    // waiting on it.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(writer, -1) << address << " left a reader on the pipe";
    // errno belongs to the open above and has to be looked at before another system call can
    // change it.
    EXPECT_EQ(errno, ENXIO);
    if (writer >= 0) close(writer);
  }

  // The ticket form reports the same from the main loop, never inside the call.
  bool delivered = false;
  std::optional<PictureError::Reason> reason;
  images::PictureTicket ticket =
      loader->request("file://" + picture, PictureSize::natural(), Priority::InView,
                      [&](images::PictureOutcome outcome) {
                        // Set before the rethrow, so that runUntil below ends however the failure
                        // turns out. rethrow_exception needs a non-null pointer, so the callback
                        // counts on the outcome carrying a failure.
                        delivered = true;
                        try {
                          std::rethrow_exception(outcome.failure);
                        } catch (const PictureError& error) {
                          reason = error.reason();
                        }
                      });
  // Nothing may arrive until the loop turns: a caller must be able to store its ticket before its
  // callback runs.
  EXPECT_FALSE(delivered);
  ASSERT_TRUE(runUntil([&] { return delivered; }));
  EXPECT_EQ(reason, PictureError::Reason::UnsupportedAddress);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(filesIn(loader->options().directory).empty());
}

TEST(PictureLoader, FailuresAreReportedNotKeptAndTriedAgain) {
  ScriptedServer server;
  const std::string good = pngBytes(20, 10);
  struct Case {
    std::string name;
    ScriptedServer::Response answer;
    PictureError::Reason reason;
    std::string says;
  };
  // Each row pairs an answer with the reason and a piece of the message it must give. Text, empty
  // and bitmap answers come with status 200 and type image/png, so only the bytes can give them
  // away. The unfinished one lacks its last 12 bytes, which is the whole closing IEND chunk. The
  // bomb claims 30000 * 30000 = 900 million pixels in a tiny file, and the huge one is a single
  // byte over 20 MiB.
  const Case cases[] = {
      {"missing",
       {.status = 404, .body = "no", .contentType = "text/plain", .delay = 0ms},
       PictureError::Reason::Status,
       "404"},
      {"broken",
       {.status = 500, .body = "", .contentType = "text/plain", .delay = 0ms},
       PictureError::Reason::Status,
       "500"},
      {"text",
       {.status = 200, .body = "hello", .contentType = "image/png", .delay = 0ms},
       PictureError::Reason::NotAPicture,
       "not a picture"},
      {"empty",
       {.status = 200, .body = "", .contentType = "image/png", .delay = 0ms},
       PictureError::Reason::NotAPicture,
       "not a picture"},
      {"cut", png(good.substr(0, good.size() / 2)), PictureError::Reason::NotAPicture,
       "not a picture"},
      {"unfinished", png(good.substr(0, good.size() - 12)), PictureError::Reason::NotAPicture,
       "cut short"},
      {"bitmap", png(picture_testing::reencoded(good, "bmp")), PictureError::Reason::NotAPicture,
       "neither a PNG nor a JPEG"},
      {"bomb", png(picture_testing::pngClaiming(30000, 30000)), PictureError::Reason::NotAPicture,
       "too large a picture"},
      {"huge", png(std::string((20 << 20) + 1, 'x')), PictureError::Reason::NoAnswer,
       "larger than"},
      {"elsewhere",
       {.status = 302, .body = "", .contentType = "text/plain", .location = "http://169.254.1.1/x"},
       PictureError::Reason::NoAnswer,
       "not followed"},
  };
  auto loader = makeLoader();
  for (const Case& c : cases) {
    const std::string path = "/" + c.name + ".png";
    const std::string address = server.root() + c.name + ".png";
    server.respond(path, c.answer);
    Loaded failed = loadNow(loader, address);
    EXPECT_FALSE(failed.picture) << c.name;
    EXPECT_EQ(failed.reason, c.reason) << c.name << ": " << failed.failure;
    EXPECT_NE(failed.failure.find(c.says), std::string::npos) << failed.failure;
    EXPECT_NE(failed.failure.find(address), std::string::npos) << failed.failure;
    // Neither an error answer nor undecodable bytes may stay on disk, or the next load would be
    // served the same failure from the cache.
    EXPECT_FALSE(
        std::filesystem::exists(loader->options().directory + "/" + images::cacheKey(address)))
        << c.name;

    // The same address now gets a good answer, and two requests in all show that the loader asked
    // again instead of remembering the failure.
    server.respond(path, png(good));
    Loaded retried = loadNow(loader, address);
    ASSERT_TRUE(retried.picture) << c.name << ": " << retried.failure;
    EXPECT_EQ(retried.picture->get_width(), 20);
    EXPECT_EQ(server.requestsTo(path).size(), 2u) << c.name;
  }

  std::string gone;
  {
    // This server lives only to the end of the block, which leaves an address with a valid form
    // where nothing answers any more.
    ScriptedServer closed;
    gone = closed.root() + "a.png";
  }
  Loaded unanswered = loadNow(loader, gone);
  EXPECT_EQ(unanswered.reason, PictureError::Reason::NoAnswer) << unanswered.failure;
  EXPECT_NE(unanswered.failure.find(gone), std::string::npos) << unanswered.failure;
}

TEST(PictureLoader, KeepsTheDiskCacheWithinItsLimitDroppingTheLeastRecentlyUsed) {
  ScriptedServer server;
  const std::vector<std::string> pictures = {
      pngBytes(40, 40, 0xff0000, 0x00ff00), pngBytes(40, 40, 0x00ff00, 0x0000ff),
      pngBytes(40, 40, 0x0000ff, 0xffff00), pngBytes(40, 40, 0xffff00, 0xff00ff)};
  std::size_t largest = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    server.respond("/" + std::to_string(i) + ".png", png(pictures[i]));
    largest = std::max(largest, pictures[i].size());
  }
  // Room for three; no memory cache, so every load after the first goes to the disk.
  const std::string directory = testing_support::makeTemporaryDirectory("pictures");
  // Sized by the largest file, so any three of the pictures fit whatever their colours compress
  // to. The test also counts on all four together being over this limit.
  const std::uintmax_t limit = 3 * largest;
  auto loader = makeLoader(4, directory, limit, 0);
  // The address is the same for each call with the same number, so a further request to the server
  // can only mean that the file had left the disk cache.
  auto load = [&](int i) { return loadNow(loader, server.root() + std::to_string(i) + ".png"); };
  auto fetchesOf = [&](int i) {
    return server.requestsTo("/" + std::to_string(i) + ".png").size();
  };

  // The second load of 0 is what protects it: the order of use becomes 1, 2, 0, although 0 was
  // written first. It is read from disk, so its fetch count stays at 1.
  for (int i : {0, 1, 2, 0}) ASSERT_TRUE(load(i).picture) << i;
  EXPECT_EQ(fetchesOf(0), 1u);
  ASSERT_TRUE(load(3).picture);  // 1 is now the least recently used and goes
  EXPECT_LE(bytesIn(directory), limit);
  EXPECT_EQ(filesIn(directory).size(), 3u);

  // These three survived, and loading them again costs no fetch. Were 1 loaded before them, it
  // would push one of them out and spoil the counts.
  for (int i : {0, 2, 3}) {
    ASSERT_TRUE(load(i).picture) << i;
    EXPECT_EQ(fetchesOf(i), 1u) << i;
  }
  // 1 was evicted above, so it has to be fetched a second time, and storing it must again make
  // room within the limit.
  ASSERT_TRUE(load(1).picture);
  EXPECT_EQ(fetchesOf(1), 2u);
  EXPECT_LE(bytesIn(directory), limit);
}

TEST(PictureLoader, FetchesOnlyAFewAtOnce) {
  ScriptedServer server;
  // The delay makes the fetches overlap. With instant answers the server might never see four at
  // once, and the exact count below would fail.
  server.setScript([](const ScriptedServer::Request&) { return png(pngBytes(16, 16), 300ms); });
  auto loader = makeLoader(4);
  std::vector<std::shared_ptr<Loaded>> loads;
  // Ten different addresses, since loads of the same one would share a fetch and never compete for
  // a slot.
  for (int i = 0; i < 10; ++i) {
    loads.push_back(
        startLoad(loader, server.root() + std::to_string(i) + ".png", PictureSize::natural()));
  }
  ASSERT_TRUE(runUntil([&] {
    return loader->idle() &&
           std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->done; });
  }));
  for (const auto& loaded : loads) EXPECT_TRUE(loaded->picture) << loaded->failure;
  EXPECT_EQ(server.requests().size(), 10u);
  // An exact count checks both sides: more than 4 would break the limit, and fewer would mean that
  // slots stay empty while loads are waiting.
  EXPECT_EQ(server.mostInProgress(), 4u);
}

TEST(PictureLoader, AServerThatNeverAnswersGivesBackItsFetchSlotAfterTheTimeOut) {
  ScriptedServer server;
  // This answer is held and the test never releases it, so only the loader's own time limit can
  // end the fetch.
  server.respond("/stuck.png", {.status = 200, .body = pngBytes(8, 8), .held = true});
  server.respond("/good.png", png(pngBytes(8, 8)));
  // With a single slot the good picture can be fetched only once the stuck one has given the slot
  // back. The whole limit of 300 ms is well below the 5 s for connecting, so it is the one that
  // runs out.
  auto loader =
      PictureLoader::create({.directory = testing_support::makeTemporaryDirectory("pictures"),
                             .fetchesAtOnce = 1,
                             .timeouts = {.connect = 5s, .whole = 300ms}});
  auto stuck = startLoad(loader, server.root() + "stuck.png", PictureSize::natural());
  auto good = startLoad(loader, server.root() + "good.png", PictureSize::natural());
  ASSERT_TRUE(runUntil([&] { return stuck->done && good->done; }));
  EXPECT_EQ(stuck->reason, PictureError::Reason::NoAnswer);
  // The message has to carry the limit that was set, here the 300 ms for the whole fetch.
  EXPECT_NE(stuck->failure.find("within 300 ms"), std::string::npos) << stuck->failure;
  ASSERT_TRUE(good->picture) << good->failure;
}

TEST(PictureLoader, IdenticalRequestsShareOneFetch) {
  ScriptedServer server;
  // The delay keeps the fetch in progress while all six loads are started, so that they have
  // something to join.
  server.respond("/a.png", png(pngBytes(200, 100), 200ms));
  auto loader = makeLoader();
  const std::string address = server.root() + "a.png";
  std::vector<std::shared_ptr<Loaded>> natural;
  std::vector<std::shared_ptr<Loaded>> small;
  // The two sizes take turns, so sharing must go by address for the fetch and by address and size
  // for the picture.
  for (int i = 0; i < 3; ++i) {
    natural.push_back(startLoad(loader, address, PictureSize::natural()));
    small.push_back(startLoad(loader, address, PictureSize::within(50, 50)));
  }
  ASSERT_TRUE(runUntil([&] {
    return loader->idle() &&
           std::all_of(natural.begin(), natural.end(), [](auto& l) { return l->done; }) &&
           std::all_of(small.begin(), small.end(), [](auto& l) { return l->done; });
  }));
  EXPECT_EQ(server.requests().size(), 1u);
  for (const auto& loaded : natural) {
    ASSERT_TRUE(loaded->picture) << loaded->failure;
    // Equal pointers show that the three natural loads got one surface, and not three decoded from
    // the same bytes.
    EXPECT_EQ(loaded->picture, natural.front()->picture);
    EXPECT_EQ(loaded->picture->get_width(), 200);
  }
  for (const auto& loaded : small) {
    ASSERT_TRUE(loaded->picture) << loaded->failure;
    EXPECT_EQ(loaded->picture->get_width(), 50);
  }
}

TEST(PictureLoader, PicturesInViewAreFetchedFirstAndUnwantedOnesNotAtAll) {
  ScriptedServer server;
  server.setScript([](const ScriptedServer::Request&) { return png(pngBytes(8, 8)); });
  ScriptedServer::Response blocking = png(pngBytes(8, 8));
  // A held answer stays on the wire until releaseHeld, which gives the test time to line up and
  // reorder the others.
  blocking.held = true;
  server.respond("/blocker.png", blocking);
  // One slot means one fetch after another, so the server's list of requests shows the order in
  // which the loader chose them.
  auto loader = makeLoader(1);

  std::vector<std::string> delivered;
  // The callback runs long after this lambda has returned, so it takes the name by value; the list
  // of deliveries lives in the test and outlasts it.
  auto request = [&](const std::string& name, Priority priority) {
    return loader->request(server.root() + name + ".png", PictureSize::natural(), priority,
                           [&delivered, name](images::PictureOutcome outcome) {
                             EXPECT_TRUE(outcome.picture) << name;
                             delivered.push_back(name);
                           });
  };
  // Holds the only slot; cancelled once on the wire, it still finishes into the disk cache.
  images::PictureTicket blocker = request("blocker", Priority::InView);
  // The blocker must have reached the server before anything else is asked for, or the others
  // might not be waiting behind it.
  ASSERT_TRUE(runUntil([&] { return server.inProgress() == 1; }));

  // The two background requests come first on purpose: served in order of arrival, they would go
  // ahead of the pictures in view.
  images::PictureTicket first = request("background-1", Priority::Background);
  images::PictureTicket second = request("background-2", Priority::Background);
  images::PictureTicket inView = request("in-view", Priority::InView);
  images::PictureTicket raised = request("raised", Priority::Background);
  images::PictureTicket dropped = request("dropped", Priority::InView);
  ASSERT_TRUE(runUntil([&] { return loader->waitingFetches() == 5; }));
  // Changed while still waiting: raised has to move up among the pictures in view, and dropped has
  // to leave the queue without ever being fetched.
  raised.setPriority(Priority::InView);
  dropped.cancel();
  blocker.cancel();
  // Five were waiting and only dropped has left the queue. The blocker was already being fetched,
  // so cancelling it does not change this count.
  EXPECT_EQ(loader->waitingFetches(), 4u);
  // All of that happened while the blocker was still on the wire.
  ASSERT_EQ(server.requests().size(), 1u);

  server.releaseHeld();
  ASSERT_TRUE(runUntil([&] { return loader->idle(); }));
  std::vector<std::string> order;
  for (const auto& r : server.requests()) order.push_back(r.path);
  // Five requests are the blocker and the four that were still wanted; a sixth would be the
  // dropped one.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], "/blocker.png");
  // Compared as sets, because only the order between priorities is promised here, not the order of
  // two requests with the same priority.
  EXPECT_EQ((std::set<std::string>{order[1], order[2]}),
            (std::set<std::string>{"/in-view.png", "/raised.png"}));
  EXPECT_EQ((std::set<std::string>{order[3], order[4]}),
            (std::set<std::string>{"/background-1.png", "/background-2.png"}));
  // Four of the six requests call back: in-view, raised and the two background ones. A cancelled
  // request stays silent, even the blocker, whose fetch runs to its end.
  EXPECT_EQ(delivered.size(), 4u);
  EXPECT_EQ(std::count(delivered.begin(), delivered.end(), "blocker"), 0);
  EXPECT_EQ(std::count(delivered.begin(), delivered.end(), "dropped"), 0);
  // The blocker's bytes were kept although nobody waited for them any more, so a later load of
  // that address can start from the disk.
  EXPECT_TRUE(std::filesystem::exists(loader->options().directory + "/" +
                                      images::cacheKey(server.root() + "blocker.png")));
}

}  // namespace
