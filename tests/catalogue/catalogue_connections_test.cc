// How the real server deals with its connections: clients that leave, clients that are slow or
// say nothing, more clients than it will hold or has descriptors for, and hundreds connecting
// at once.
#include "catalogue_harness.h"
#include "client_socket.h"
#include "main_loop.h"
#include "server_probes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <vector>

namespace {

using catalogue_testing::ClientSocket;
using catalogue_testing::keepAliveRequest;
using catalogue_testing::openDescriptors;
using catalogue_testing::RunningServer;
using catalogue_testing::takenConnections;
using catalogue_testing::waitingToBeTaken;
using testing_support::runUntil;
using namespace std::chrono_literals;

constexpr const char* kFeed = "/api/v1/coloring_images";

class ServerConnections : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalogue_ = new std::string(catalogue_testing::buildFixtureCatalogue());
  }
  static void TearDownTestSuite() { delete catalogue_; }

  // Starts a server and has it answer once, so that what it sets up on first use is counted
  // in `descriptors_`, and the connection of that answer is not: the server may still hold it
  // for a moment after the answer has left.
  std::unique_ptr<RunningServer> start(std::vector<std::string> options = {}) {
    auto server = std::make_unique<RunningServer>(*catalogue_, std::move(options));
    EXPECT_EQ(server->get(kFeed).status, 200u);
    EXPECT_TRUE(runUntil([&] { return takenConnections(server->port()) == 0; }));
    descriptors_ = openDescriptors(server->process().id());
    return server;
  }

  // Whether the server's descriptors come back to `descriptors_` plus `more`.
  bool descriptorsSettleAt(RunningServer& server, std::size_t more = 0) {
    const int pid = server.process().id();
    return runUntil([&] { return openDescriptors(pid) == descriptors_ + more; });
  }

  static inline std::string* catalogue_ = nullptr;
  std::size_t descriptors_ = 0;
};

TEST_F(ServerConnections, KeepAliveClientsThatLeaveGiveBackTheirDescriptors) {
  const std::unique_ptr<RunningServer> server = start();
  // The usual limit of a desktop session, halved: a descriptor kept for each departed client
  // would run the server out a quarter of the way through.
  const rlimit lowered{512, 512};
  ASSERT_EQ(::prlimit(server->process().id(), RLIMIT_NOFILE, &lowered, nullptr), 0);

  for (int round = 0; round < 20; ++round) {
    std::vector<ClientSocket> clients;
    for (int i = 0; i < 100; ++i) clients.emplace_back(server->port());
    for (const ClientSocket& client : clients) client.send(keepAliveRequest(kFeed));
    for (const ClientSocket& client : clients) {
      ASSERT_EQ(client.readAnswer().status, 200u) << "round " << round;
    }
  }  // 2,000 clients have closed their connections

  EXPECT_TRUE(descriptorsSettleAt(*server))
      << openDescriptors(server->process().id()) << " open, " << descriptors_ << " before";
  EXPECT_EQ(server->get(kFeed).status, 200u);
}

TEST_F(ServerConnections, SlowAndSilentClientsAreCutOffAtTheTimeout) {
  const std::unique_ptr<RunningServer> server = start({"--timeout", "0.5"});
  struct Case {
    const char* what;
    std::string sent;
    bool trickled;  // a byte every 50 ms, ten times the timeout for the whole head
  };
  const Case cases[] = {
      {"says nothing", "", false},
      {"half a request line", "GET /api/v1/colo", false},
      {"a head without its end", "GET /api/v1/coloring_images HTTP/1.1\r\nHost: 127.0.0.1\r\n",
       false},
      {"less body than it announced",
       "POST /api/v1/coloring_images HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nab",
       false},
      {"a head a byte at a time", keepAliveRequest(kFeed), true},
  };
  std::vector<ClientSocket> clients;
  for (const Case& c : cases) {
    clients.emplace_back(server->port());
    if (!c.trickled) clients.back().send(c.sent);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::optional<std::string> received =
        cases[i].trickled ? clients[i].trickleUntilClosed(cases[i].sent, 50ms)
                          : clients[i].untilClosed();
    ASSERT_TRUE(received.has_value()) << "still open";
    EXPECT_EQ(*received, "") << "closed without an answer";
  }

  // Nor is an answered client's connection left open for it to abandon.
  ClientSocket answered(server->port());
  answered.send(keepAliveRequest(kFeed));
  const catalogue_testing::Reply reply = answered.readAnswer();
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.headers.at("connection"), "close");
  EXPECT_EQ(answered.untilClosed(), "");

  EXPECT_EQ(server->get(kFeed).status, 200u);
  EXPECT_TRUE(descriptorsSettleAt(*server));
}

TEST_F(ServerConnections, HoldsNoMoreConnectionsThanItsLimit) {
  const std::unique_ptr<RunningServer> server = start({"--max-connections", "3"});
  const int pid = server->process().id();
  std::vector<ClientSocket> taken;
  for (int i = 0; i < 3; ++i) taken.emplace_back(server->port());
  ASSERT_TRUE(descriptorsSettleAt(*server, 3));

  std::vector<ClientSocket> waiting;
  for (int i = 0; i < 2; ++i) waiting.emplace_back(server->port());
  // Connected, as far as the clients can tell, but left in the listening queue.
  EXPECT_TRUE(runUntil([&] {
    return waitingToBeTaken(server->port()) == 2u && openDescriptors(pid) == descriptors_ + 3;
  })) << waitingToBeTaken(server->port()).value_or(0)
      << " waiting, " << openDescriptors(pid) - descriptors_ << " taken";

  ClientSocket asking(server->port());
  asking.send(keepAliveRequest(kFeed));
  taken.clear();
  EXPECT_EQ(asking.readAnswer().status, 200u);
  EXPECT_TRUE(descriptorsSettleAt(*server, 2)) << "the two that waited are taken";
  waiting.clear();
  EXPECT_TRUE(descriptorsSettleAt(*server));
}

TEST_F(ServerConnections, RunningOutOfDescriptorsOnlyPausesIt) {
  const std::unique_ptr<RunningServer> server = start();
  const int pid = server->process().id();
  const rlimit lowered{64, 64};
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr), 0);
  {
    // One at a time, until the server has no descriptor left.
    std::vector<ClientSocket> clients;
    while (clients.size() < 100 && openDescriptors(pid) < 64) {
      clients.emplace_back(server->port());
      ASSERT_TRUE(catalogue_testing::waitUntilConnected(std::span(&clients.back(), 1)));
      const std::size_t expected = std::min<std::size_t>(64, descriptors_ + clients.size());
      if (!runUntil([&] { return openDescriptors(pid) >= expected; })) break;
    }
    ASSERT_TRUE(runUntil([&] { return openDescriptors(pid) == 64; }))
        << openDescriptors(pid) << " open";
    // This one it cannot take.
    clients.emplace_back(server->port());
    ASSERT_TRUE(runUntil([&] { return waitingToBeTaken(server->port()) == 1u; }));
  }
  EXPECT_EQ(server->get(kFeed).status, 200u);
  EXPECT_TRUE(descriptorsSettleAt(*server));
}

TEST_F(ServerConnections, HundredsConnectingAtOnceAllGetIn) {
  constexpr int kClients = 600;
  int somaxconn = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> somaxconn;
  if (somaxconn < kClients) GTEST_SKIP() << "net.core.somaxconn " << somaxconn << " caps queues";

  const std::unique_ptr<RunningServer> server = start();
  // Stopped, the server takes no connection: all of them must fit in its listening queue.
  server->process().signal(SIGSTOP);
  std::vector<ClientSocket> clients;
  for (int i = 0; i < kClients; ++i) clients.emplace_back(server->port());
  const bool allConnected = catalogue_testing::waitUntilConnected(clients);
  server->process().signal(SIGCONT);
  EXPECT_TRUE(allConnected) << "some handshakes were dropped: the listening queue is too short";

  for (const ClientSocket& client : clients) client.send(keepAliveRequest(kFeed));
  for (const ClientSocket& client : clients) ASSERT_EQ(client.readAnswer().status, 200u);
}

}  // namespace
