/*
 * Drives a fixed set of client slots from one thread with non-blocking loopback sockets and a
 * single epoll instance. runLoad checks the plan and hands it to a Load, whose loop starts idle
 * slots, waits for readiness, advances the slots that are ready and then expires the slow ones. A
 * slot uses a new socket for each request and returns to Idle through finish or fail. Once the
 * duration is over nothing new starts, and the loop ends when every slot is idle. Answers and
 * errors collect in one LoadResult, whose latencies are sorted before it is returned, as
 * percentile relies on that order.
 */
#include "http_load.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// A request moves from Connecting to Reading, to Closing once the whole answer is in, and to Idle
// when the server closes. A failure leads to Idle from any step.
enum class Phase { Idle, Connecting, Reading, Closing };

struct Client {
  int fd = -1;
  Phase phase = Phase::Idle;
  Clock::time_point started;
  std::string received;
};

class Load {
 public:
  explicit Load(const LoadPlan& plan) : plan_(plan), clients_(plan.clients) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw std::runtime_error("epoll_create1 failed");
    address_.sin_family = AF_INET;
    address_.sin_port = htons(static_cast<std::uint16_t>(plan.port));
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~Load() {
    for (Client& client : clients_) {
      if (client.fd >= 0) ::close(client.fd);
    }
    ::close(epoll_);
  }
  Load(const Load&) = delete;
  Load& operator=(const Load&) = delete;

  LoadResult run() {
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + plan_.duration;
    // A slot has at most one socket registered, so one event per slot is enough.
    std::vector<epoll_event> events(clients_.size());
    while (true) {
      const bool stopping = Clock::now() >= end;
      // Each client starts its next request as soon as the last one is over.
      if (!stopping) {
        for (Client& client : clients_) {
          if (client.phase == Phase::Idle) start(client);
        }
      } else if (std::none_of(clients_.begin(), clients_.end(),
                              [](const Client& c) { return c.phase != Phase::Idle; })) {
        break;
      }
      // The 20 ms limit brings the loop round to check the end time and the timeouts even when no
      // socket is ready.
      const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 20);
      for (int i = 0; i < ready; ++i) {
        advance(clients_[events[static_cast<std::size_t>(i)].data.u64]);
      }
      // Runs after the events, so bytes that are already reported get read before their request
      // can time out.
      expireOverdue();
    }
    // Includes the time spent letting open requests end, so it can exceed the planned duration.
    result_.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::sort(result_.latencyMs.begin(), result_.latencyMs.end());
    // Moves the result out, so a Load is good for one run.
    return std::move(result_);
  }

 private:
  // Valid only for elements of clients_, which must keep its size while events carry these
  // indexes.
  std::size_t indexOf(const Client& client) const {
    return static_cast<std::size_t>(&client - clients_.data());
  }

  void watch(Client& client, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = indexOf(client);
    ::epoll_ctl(epoll_, operation, client.fd, &event);
  }

  void start(Client& client) {
    client.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (client.fd < 0) {
      fail(client, "socket");
      return;
    }
    client.started = Clock::now();
    client.received.clear();
    client.phase = Phase::Connecting;
    // A non-blocking connect normally reports EINPROGRESS; its outcome is read in advance once the
    // socket turns writable.
    if (::connect(client.fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0 &&
        errno != EINPROGRESS) {
      fail(client, "connect");
      return;
    }
    watch(client, EPOLLOUT, EPOLL_CTL_ADD);
  }

  void advance(Client& client) {
    if (client.phase == Phase::Idle) return;
    if (client.phase == Phase::Connecting) {
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) return fail(client, "connect");
      // The turn is taken only after connecting, so a failed connect uses up no target. With 3
      // targets the fourth request takes index 3 % 3 = 0.
      const std::string& target = plan_.targets[next_++ % plan_.targets.size()];
      const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      // A few dozen bytes go into an empty send buffer whole.
      if (::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size())) {
        return fail(client, "send");
      }
      client.phase = Phase::Reading;
      watch(client, EPOLLIN, EPOLL_CTL_MOD);
      return;
    }
    char buffer[65536];
    while (true) {
      const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        // Bytes that follow a complete answer are read and dropped, so it is recorded once.
        if (client.phase == Phase::Reading) {
          client.received.append(buffer, static_cast<std::size_t>(got));
          if (answerComplete(client)) client.phase = Phase::Closing;
        }
        continue;
      }
      // Everything available has been read; epoll reports the socket again when more arrives or
      // the peer closes.
      if (got < 0 && errno == EAGAIN) return;
      if (got < 0) return fail(client, "reset");
      // The server closed the connection, as it does after each answer.
      if (client.phase != Phase::Closing) return fail(client, "closed before the answer ended");
      finish(client);
      return;
    }
  }

  // Records the answer once it is whole; a wrong status is an error.
  bool answerComplete(Client& client) {
    const std::string& raw = client.received;
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const std::size_t length = raw.find("Content-Length: ");
    // A match beyond the head belongs to the body and does not count.
    if (length == std::string::npos || length > headEnd) return false;
    const std::size_t expected = std::stoul(raw.substr(length + 16));
    // The 4 is the blank line's "\r\n\r\n": with headEnd 80 and 100 bytes expected, the answer is
    // whole at 184 bytes.
    if (raw.size() - headEnd - 4 < expected) return false;
    if (raw.compare(0, 12, "HTTP/1.1 200") != 0) {
      ++result_.errors;
      ++result_.errorKinds["status " + raw.substr(9, 3)];
    } else {
      ++result_.answered;
      result_.latencyMs.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - client.started).count());
    }
    return true;
  }

  // Closing the descriptor also takes it out of the epoll set, so no separate removal is needed.
  void finish(Client& client) {
    ::close(client.fd);
    client.fd = -1;
    client.phase = Phase::Idle;
  }

  void fail(Client& client, const char* kind) {
    ++result_.errors;
    ++result_.errorKinds[kind];
    if (client.fd >= 0) ::close(client.fd);
    client.fd = -1;
    client.phase = Phase::Idle;
  }

  void expireOverdue() {
    const Clock::time_point now = Clock::now();
    for (Client& client : clients_) {
      if (client.phase != Phase::Idle && now - client.started > plan_.timeout) {
        fail(client, "timed out");
      }
    }
  }

  // Held by reference: the plan must outlive the Load.
  const LoadPlan& plan_;
  std::vector<Client> clients_;
  int epoll_ = -1;
  sockaddr_in address_{};
  std::size_t next_ = 0;
  LoadResult result_;
};

}  // namespace

double LoadResult::percentile(double fraction) const {
  if (latencyMs.empty()) return 0;
  // Nearest rank, counted from 1: for 5 latencies and 0.5, ceil(2.5) = 3 picks index 2. The clamp
  // keeps a fraction of 0 on the first value.
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * latencyMs.size()));
  return latencyMs[std::clamp<std::size_t>(rank, 1, latencyMs.size()) - 1];
}

LoadResult runLoad(const LoadPlan& plan) {
  // advance takes a remainder by the number of targets, which must not be zero.
  if (plan.targets.empty()) throw std::invalid_argument("no targets to ask for");
  Load load(plan);
  return load.run();
}

}  // namespace bench
