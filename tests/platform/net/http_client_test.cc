/*
 * Sends requests through the client to scripted and stalled servers and checks which answers
 * become a response, which become a failure, how a query is written, and when a request is given
 * up. The helper get turns the coroutine call into a plain one: it spawns a task, runs the main
 * loop until the task reports that it is done, and returns an Outcome. Exceptions are caught
 * inside that task and reduced to a kind and a message, so the tests compare strings. The last
 * test checks the loopback host rule by itself, without a server.
 */
#include "net/http_client.h"
#include "async/io_error.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "net/reachability.h"
#include "scripted_server.h"
#include "stalled_listener.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using testing_support::runUntil;
using testing_support::ScriptedServer;

struct Outcome {
  // Filled only when the request returned normally; after a failure it stays empty and the strings
  // below are set instead.
  std::optional<net::Response> response;
  std::string failure;
  std::string kind;
  bool unreachable = false;
  // Set after the other fields, on success and failure alike, because the wait in get ends as soon
  // as it is true.
  bool done = false;
};

// A pointer dynamic_cast gives null on a mismatch, so an exception falls through the checks until
// one fits. A status error carrying 404 becomes "status 404".
std::string kindOf(const std::exception& failure) {
  if (auto* status = dynamic_cast<const net::HttpStatusError*>(&failure)) {
    return "status " + std::to_string(status->status());
  }
  if (dynamic_cast<const net::BodyError*>(&failure)) return "body";
  if (dynamic_cast<const async::IoError*>(&failure)) return "io";
  return "other";
}

Outcome get(net::HttpClient& client, std::string address, net::Query query = {}) {
  Outcome outcome;
  // The lambda captures nothing and takes what it needs as parameters. Parameters live in the
  // coroutine frame across a suspension, while captures would live in the temporary lambda, gone
  // at the end of this statement. The client and outcome are references, so both must outlive the
  // task.
  async::spawn([](net::HttpClient& client, std::string address, net::Query query,
                  Outcome& outcome) -> async::Task<void> {
    try {
      outcome.response = co_await client.get(address, query);
    } catch (const std::exception& error) {
      outcome.kind = kindOf(error);
      outcome.failure = error.what();
      // Asked here because it needs the exception object; the Outcome keeps nothing but its text.
      outcome.unreachable = net::cannotReach(error);
    }
    outcome.done = true;
  }(client, std::move(address), std::move(query), outcome));
  runUntil([&] { return outcome.done; });
  return outcome;
}

TEST(HttpClient, QueryIsEncodedInTheGivenOrder) {
  // The space, ampersand and slash are escaped inside the value, and ü becomes its two UTF-8
  // bytes, C3 and BC.
  EXPECT_EQ(net::withQuery("http://h/api", {{"page", "2"}, {"q", "cat & dog/ü"}}),
            "http://h/api?page=2&q=cat%20%26%20dog%2F%C3%BC");
  // An address that already has a query is extended with an ampersand; an empty query, next, adds
  // no question mark.
  EXPECT_EQ(net::withQuery("http://h/api?a=1", {{"page", "3"}}), "http://h/api?a=1&page=3");
  EXPECT_EQ(net::withQuery("http://h/api", {}), "http://h/api");

  ScriptedServer server;
  server.respond("/api", {200, "{}"});
  net::HttpClient client;
  get(client, server.root() + "api", {{"page", "2"}, {"q", "cat & dog/ü"}});
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "GET");
  // The server sees the decoded value, so the encoding survives the round trip.
  EXPECT_EQ(server.requests()[0].query.at("q"), "cat & dog/ü");
  EXPECT_EQ(server.requests()[0].query.at("page"), "2");
}

TEST(HttpClient, AnswersAreSortedIntoResponsesAndFailures) {
  ScriptedServer server;
  server.respond("/ok", {200, R"({"pagination": {"total_pages": 3}})"});
  server.respond("/created", {201, R"({"id": 1})"});
  server.respond("/empty", {204, ""});
  server.respond("/missing", {404, R"({"error": "no"})"});
  server.respond("/broken", {500, "oops", "text/plain"});
  server.respond("/html", {200, "<html>", "text/html"});
  net::HttpClient client;

  auto ok = get(client, server.root() + "ok");
  ASSERT_TRUE(ok.response) << ok.failure;
  EXPECT_EQ(ok.response->status, 200u);
  EXPECT_EQ(ok.response->data["pagination"]["total_pages"], 3);

  auto created = get(client, server.root() + "created");
  ASSERT_TRUE(created.response);
  EXPECT_EQ(created.response->status, 201u);

  auto empty = get(client, server.root() + "empty");
  ASSERT_TRUE(empty.response);
  EXPECT_EQ(empty.response->status, 204u);
  // A 204 has no body to parse, so it counts as a response with null data and not as a body
  // failure.
  EXPECT_TRUE(empty.response->data.is_null());

  auto missing = get(client, server.root() + "missing");
  EXPECT_EQ(missing.kind, "status 404");
  EXPECT_EQ(missing.failure,
            "The server answered 404 Not Found to GET " + server.root() + "missing");
  EXPECT_FALSE(missing.unreachable) << "the server answered";
  EXPECT_EQ(get(client, server.root() + "broken").kind, "status 500");
  auto html = get(client, server.root() + "html");
  // The status is 200, yet an HTML body still ends as a failure, of the body kind.
  EXPECT_EQ(html.kind, "body");
  EXPECT_FALSE(html.unreachable);

  // The server lives only in the inner block. Its address outlasts it, so the request below goes
  // to a port where nothing listens any more.
  std::string gone;
  {
    ScriptedServer closed;
    gone = closed.root();
  }
  auto refused = get(client, gone);
  EXPECT_EQ(refused.kind, "io");
  EXPECT_TRUE(refused.unreachable) << refused.failure;
}

TEST(HttpClient, TimeOutsAreTenSecondsToConnectAndThirtyForTheWholeAnswer) {
  net::HttpClient client;
  EXPECT_EQ(client.timeouts().connect, 10s);
  EXPECT_EQ(client.timeouts().whole, 30s);
}

// Each case shortens the time-out it reaches, so the test waits a fraction of a second.
TEST(HttpClient, ARequestEndsWhenItsConnectionOrItsAnswerTakesTooLong) {
  ScriptedServer server;
  server.respond("/never", {.status = 200, .body = "[]", .held = true});
  server.respond("/ok", {200, "[2]"});
  testing_support::StalledListener stalled;
  struct Case {
    std::string address;
    net::Timeouts timeouts;
    std::string failure;
  };
  // The first case allows 5 s for the whole answer but 100 ms to connect, so only the connect
  // limit can end it that early.
  const Case cases[] = {
      {stalled.root() + "x",
       {.connect = 100ms, .whole = 5s},
       "No connection for GET " + stalled.root() + "x within 100 ms"},
      // Connected at once: only the answer's time-out can end it.
      {server.root() + "never",
       {.connect = 100ms, .whole = 400ms},
       "No whole answer to GET " + server.root() + "never within 400 ms"},
  };
  for (const Case& c : cases) {
    net::HttpClient client(c.timeouts);
    auto outcome = get(client, c.address);
    ASSERT_TRUE(outcome.done) << c.address;
    EXPECT_EQ(outcome.kind, "io");
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_TRUE(outcome.unreachable) << c.failure;
    // The same client is used again, to show that an abandoned request does not spoil it for later
    // ones.
    auto next = get(client, server.root() + "ok");
    ASSERT_TRUE(next.response) << "the client still works after a time-out: " << next.failure;
    EXPECT_EQ(next.response->data, nlohmann::json::array({2}));
  }
}

TEST(HttpClient, AnAnswerThatComesWithinTheTimeOutArrives) {
  ScriptedServer server;
  // The 300 ms delay lies between the two limits below, 100 ms and 5 s, so the request would fail
  // if the connect limit also covered the wait for the answer.
  server.respond("/slow", {200, "[1]", "application/json", 300ms});
  // Slower than the connect time-out, which ends once the request has been sent.
  net::HttpClient client({.connect = 100ms, .whole = 5s});
  auto slow = get(client, server.root() + "slow");
  ASSERT_TRUE(slow.response) << slow.failure;
  EXPECT_EQ(slow.response->data, nlohmann::json::array({1}));
}

TEST(Reachability, LoopbackHosts) {
  for (const char* host : {"localhost", "127.0.0.1", "127.8.9.1", "[::1]", "::1"}) {
    EXPECT_TRUE(net::isLoopbackHost(host)) << host;
  }
  // The last name merely begins like a loopback address, so comparing prefixes would not be
  // enough.
  for (const char* host : {"example.com", "10.0.0.1", "", "127.0.0.1.example.com"}) {
    EXPECT_FALSE(net::isLoopbackHost(host)) << host;
  }
}

}  // namespace
