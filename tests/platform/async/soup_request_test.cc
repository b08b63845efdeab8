/*
 * Drives `async::sendAndRead` against a `ScriptedServer` and checks what the awaiting coroutine
 * gets. `fetch` turns either ending, an answer or an `IoError`, into an `Outcome`, while the test
 * turns the main loop until `done` is set. An error status such as 404 counts as an answer with a
 * body; only a request that gets no answer ends in `failure`.
 */
#include "async/soup_request.h"
#include "async/io_error.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "scripted_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using testing_support::runUntil;
using testing_support::ScriptedServer;

struct Outcome {
  std::optional<async::HttpResult> result;
  std::string failure;
  bool done = false;
};

// `address` is taken by value so that the coroutine frame owns it; `outcome` is a reference and
// must outlive the task.
async::Task<void> fetch(std::string address, Outcome& outcome) {
  SoupSession* session = soup_session_new();
  SoupMessage* message = soup_message_new("GET", address.c_str());
  try {
    outcome.result = co_await async::sendAndRead(session, message);
  } catch (const async::IoError& error) {
    outcome.failure = error.what();
  }
  g_object_unref(message);
  g_object_unref(session);
  // Set last, so a waiter that sees `done` finds the result or the failure already stored.
  outcome.done = true;
}

TEST(SoupRequest, AnswersOfEveryStatusArriveWithTheirBodies) {
  ScriptedServer server;
  server.respond("/ok", {200, R"({"pagination":{}})"});
  server.respond("/missing", {404, "gone"});
  server.respond("/slow", {200, "late", "text/plain", 50ms});

  for (auto [path, status, body] :
       {std::tuple{"ok", 200u, R"({"pagination":{}})"}, std::tuple{"missing", 404u, "gone"},
        std::tuple{"slow", 200u, "late"}}) {
    Outcome outcome;
    // `root()` ends in a slash: "ok" reaches the server as path "/ok" with the query page=2.
    async::spawn(fetch(server.root() + path + "?page=2", outcome));
    ASSERT_TRUE(runUntil([&] { return outcome.done; })) << path;
    ASSERT_TRUE(outcome.result) << path << ": " << outcome.failure;
    EXPECT_EQ(outcome.result->status, status) << path;
    EXPECT_EQ(outcome.result->body, body) << path;
  }
  ASSERT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(server.requests()[0].path, "/ok");
  EXPECT_EQ(server.requests()[0].query.at("page"), "2");
}

TEST(SoupRequest, NoServerIsAFailure) {
  std::string address;
  {
    // The server is destroyed at the end of this block, so its address is well formed but
    // unanswered.
    ScriptedServer gone;
    address = gone.root();
  }
  Outcome outcome;
  async::spawn(fetch(address, outcome));
  ASSERT_TRUE(runUntil([&] { return outcome.done; }));
  EXPECT_FALSE(outcome.result);
  EXPECT_FALSE(outcome.failure.empty());
}

}  // namespace
