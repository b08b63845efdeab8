/*
 * Checks the redirect rule by itself, then whole fetches against a scripted local server.
 * fetchNow() turns the asynchronous fetch into a plain call: it spawns a coroutine, runs the main
 * loop until that reports done, and hands back the result or the kind of failure. The server's
 * record of requests then shows which addresses were really asked, which the answer alone could
 * not tell.
 */
#include "net/fetch.h"

#include "async/io_error.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "scripted_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using testing_support::runUntil;
using testing_support::ScriptedServer;

// On success `result` is set and `failure` stays empty; on a caught error it is the other way
// round. `done` is set in both cases.
struct Fetched {
  std::optional<async::HttpResult> result;
  std::string failure;
  bool redirectRefused = false;
  bool tooLarge = false;
  bool done = false;
};

Fetched fetchNow(std::string address, net::FetchRules rules = {}) {
  std::unique_ptr<SoupSession, decltype(&g_object_unref)> session(soup_session_new(),
                                                                  &g_object_unref);
  Fetched fetched;
  // The lambda captures nothing and takes what it needs as parameters, since these live in the
  // coroutine's frame while captures would go with the temporary lambda. `fetched` is a reference,
  // so the caller has to wait for the end before returning.
  async::spawn([](SoupSession* session, std::string address, net::FetchRules rules,
                  Fetched& fetched) -> async::Task<void> {
    try {
      fetched.result = co_await net::fetch(session, address, rules);
    } catch (const net::RedirectError& error) {
      fetched.redirectRefused = true;
      fetched.failure = error.what();
    } catch (const async::IoError& error) {
      fetched.tooLarge = error.matches(G_IO_ERROR, G_IO_ERROR_MESSAGE_TOO_LARGE);
      fetched.failure = error.what();
    }
    fetched.done = true;
  }(session.get(), std::move(address), rules, fetched));
  EXPECT_TRUE(runUntil([&] { return fetched.done; }));
  return fetched;
}

TEST(Fetch, RedirectsLeadOnlyToHttpsOrWithinTheLoopbackStandIn) {
  struct Case {
    const char* from;
    const char* to;
    bool followed;
  };
  // An https target may be on another host. A plain http target passes only from the same loopback
  // host and port, so port 22, or localhost in place of the number, is refused.
  const Case cases[] = {
      {"https://a.example/x", "https://b.example/y", true},
      {"http://a.example/x", "https://a.example/x", true},
      {"https://a.example/x", "http://a.example/x", false},
      {"http://a.example/x", "http://a.example/y", false},
      {"http://127.0.0.1:8765/a", "http://127.0.0.1:8765/b?page=2", true},
      {"http://127.0.0.1:8765/a", "http://127.0.0.1:22/b", false},
      {"http://127.0.0.1:8765/a", "http://localhost:8765/b", false},
      {"http://127.0.0.1:8765/a", "http://169.254.169.254/latest", false},
      {"https://a.example/x", "file:///etc/passwd", false},
      {"https://a.example/x", "ftp://a.example/x", false},
      {"https://a.example/x", "not an address", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net::mayRedirect(c.from, c.to), c.followed) << c.from << " -> " << c.to;
  }
}

TEST(Fetch, FollowsAllowedRedirectsAndRefusesTheOthersWithoutGoingThere) {
  ScriptedServer server;
  // Takes the port and closing slash from the root: one ending in ":8765/" gives "8765/", then
  // "here". This names the same server by another host, so a wrongly followed redirect would be
  // counted under /here.
  const std::string elsewhere =
      "http://localhost:" + server.root().substr(server.root().rfind(':') + 1) + "here";
  server.respond("/here", {200, "arrived"});
  server.respond("/moved", {.status = 302, .location = "/here"});
  server.respond("/away", {.status = 301, .location = elsewhere});
  server.respond("/link-local", {.status = 307, .location = "http://169.254.1.1/x"});
  server.respond("/loop", {.status = 308, .location = "/loop"});

  Fetched moved = fetchNow(server.root() + "moved");
  ASSERT_TRUE(moved.result) << moved.failure;
  EXPECT_EQ(moved.result->status, 200u);
  EXPECT_EQ(moved.result->body, "arrived");
  EXPECT_EQ(server.requestsTo("/here").size(), 1u);

  for (const char* refused : {"away", "link-local"}) {
    Fetched fetched = fetchNow(server.root() + refused);
    EXPECT_TRUE(fetched.redirectRefused) << refused << ": " << fetched.failure;
    EXPECT_NE(fetched.failure.find("not followed"), std::string::npos) << fetched.failure;
  }
  EXPECT_EQ(server.requestsTo("/here").size(), 1u) << "the other host was asked";

  Fetched loop = fetchNow(server.root() + "loop", {.maxRedirects = 3});
  EXPECT_TRUE(loop.redirectRefused) << loop.failure;
  // The first request plus three followed redirects make four; the next redirect is refused.
  EXPECT_EQ(server.requestsTo("/loop").size(), 4u);
}

TEST(Fetch, AnAnswerLargerThanTheLimitIsRefusedWhetherItsLengthIsToldOrNot) {
  ScriptedServer server;
  const std::string body(100000, 'x');
  // A chunked answer announces no length, so its size is known only from the bytes as they arrive.
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with a length");
    server.respond("/big",
                   {.status = 200, .body = body, .contentType = "image/png", .chunked = chunked});
    // The limit is inclusive: 100000 bytes fail against 99999 and pass against 100000.
    Fetched over = fetchNow(server.root() + "big", {.maxBytes = body.size() - 1});
    EXPECT_TRUE(over.tooLarge) << over.failure;
    EXPECT_FALSE(over.result);

    Fetched exact = fetchNow(server.root() + "big", {.maxBytes = body.size()});
    ASSERT_TRUE(exact.result) << exact.failure;
    EXPECT_EQ(exact.result->body, body);
  }
}

}  // namespace
