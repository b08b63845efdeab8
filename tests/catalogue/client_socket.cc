/*
 * Drives TCP connections to a loopback server through a non-blocking descriptor, so a wait happens
 * in poll with a time limit and not in the socket call itself. The constructor only starts the
 * handshake; sending, reading and waitUntilConnected each cope with a connection that is still
 * being made. Each waiting call fixes its end time once and gives every poll just the time that
 * remains, so repeated partial sends or reads cannot stretch the deadline. Failed sends and answer
 * reads throw, while the waits for a close or a handshake report a timeout in their result.
 */
#include "client_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace catalogue_testing {
namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as "wait for ever". Part milliseconds are cut
// off, so 0.9 ms left also gives 0, which makes poll check once and return.
int millisecondsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads errno, so it has to run before any other call that may change it.
std::string failure(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Waits until `fd` is readable or `milliseconds` pass; whether it is.
bool readable(int fd, int milliseconds) {
  // poll also reports errors and hang-ups that were not asked for, so a closed connection counts
  // as readable and the recv that follows tells which it was.
  pollfd watched{fd, POLLIN, 0};
  return ::poll(&watched, 1, milliseconds) > 0;
}

}  // namespace

ClientSocket::ClientSocket(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
  if (fd_ < 0) throw std::runtime_error(failure("socket"));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On a non-blocking socket EINPROGRESS is the usual result: the handshake goes on in the kernel.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      errno != EINPROGRESS) {
    // The text is built before close, which may overwrite errno. The close is done by hand because
    // the destructor does not run for an object whose constructor throws.
    const std::string reason = failure("connect");
    ::close(fd_);
    throw std::runtime_error(reason);
  }
}

ClientSocket::ClientSocket(ClientSocket&& other) noexcept : fd_(other.fd_) {
  // The destructor skips negative descriptors, so only the new owner closes this one.
  other.fd_ = -1;
}

ClientSocket::~ClientSocket() {
  if (fd_ >= 0) ::close(fd_);
}

void ClientSocket::send(std::string_view bytes) const {
  const auto end = Clock::now() + 10s;
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      // The kernel may take only part of the bytes; the loop goes on with the rest.
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EINPROGRESS || errno == ENOTCONN)) {
      // Either the send buffer is full or the handshake is not finished; in both cases the socket
      // turns writable once sending can go on.
      pollfd watched{fd_, POLLOUT, 0};
      if (::poll(&watched, 1, millisecondsLeft(end)) <= 0) {
        throw std::runtime_error("the request could not be sent in time");
      }
    } else {
      throw std::runtime_error(failure("send"));
    }
  }
}

Reply ClientSocket::readAnswer(std::chrono::milliseconds deadline) const {
  const auto end = Clock::now() + deadline;
  std::string raw;
  while (true) {
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const Reply reply = parseReply(raw, "the request");
      const auto length = reply.headers.find("content-length");
      // The 4 is the blank line that ends the head. With headEnd at 100 and a Content-Length of
      // 20, the answer is whole once raw holds 124 bytes.
      if (length != reply.headers.end() && raw.size() - headEnd - 4 >= std::stoul(length->second)) {
        return reply;
      }
    }
    if (!readable(fd_, millisecondsLeft(end))) throw std::runtime_error("no answer in time");
    char buffer[16384];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got > 0) {
      raw.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 && raw.find("\r\n\r\n") != std::string::npos) {
      // Without a Content-Length the end of the stream marks the end of the body.
      return parseReply(raw, "the request");
    } else if (got == 0 || errno != EAGAIN) {
      throw std::runtime_error("the connection ended before the answer: " + raw.substr(0, 80));
    }
  }
}

std::optional<std::string> ClientSocket::untilClosed(std::chrono::milliseconds deadline) const {
  // With no bytes to send, the gap only limits a single wait, so the whole deadline serves for it.
  return trickleUntilClosed({}, deadline, deadline);
}

std::optional<std::string> ClientSocket::trickleUntilClosed(
    std::string_view bytes, std::chrono::milliseconds gap,
    std::chrono::milliseconds deadline) const {
  const auto end = Clock::now() + deadline;
  std::string received;
  while (Clock::now() < end) {
    // This wait is also the pause between bytes: with a gap of 100 ms and 30 ms left it lasts 30
    // ms. Data from the server ends it early, and then no byte is sent in that round.
    if (!readable(fd_, std::min(millisecondsLeft(end), static_cast<int>(gap.count())))) {
      if (!bytes.empty()) {
        // A refused send means the server has closed; the read below sees it.
        if (::send(fd_, bytes.data(), 1, MSG_NOSIGNAL) == 1) bytes.remove_prefix(1);
      }
      continue;
    }
    char buffer[16384];
    const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EAGAIN) {
      return received;
    }
  }
  return std::nullopt;
}

bool waitUntilConnected(std::span<const ClientSocket> sockets, std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  std::vector<pollfd> waiting;
  for (const ClientSocket& socket : sockets) waiting.push_back({socket.descriptor(), POLLOUT, 0});
  while (!waiting.empty()) {
    if (::poll(waiting.data(), waiting.size(), millisecondsLeft(end)) <= 0) return false;
    std::vector<pollfd> still;
    for (const pollfd& entry : waiting) {
      // Unfinished sockets are carried over to the next round. Finished ones must be dropped,
      // since they stay writable and would make every later poll return at once.
      if (!(entry.revents & (POLLOUT | POLLERR | POLLHUP))) {
        still.push_back({entry.fd, POLLOUT, 0});
        continue;
      }
      int error = 0;
      socklen_t size = sizeof error;
      // A failed connect also wakes the poll; SO_ERROR holds its outcome, and 0 means the
      // handshake succeeded.
      if (::getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return false;
      }
    }
    waiting = std::move(still);
  }
  return true;
}

std::string keepAliveRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

}  // namespace catalogue_testing
