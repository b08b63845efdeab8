// Connections to the server made with plain system calls, for what request() cannot do: hold a
// connection open, send part of a request or send it slowly, keep hundreds open at once, and
// see the server close one.
#pragma once

#include "catalogue_harness.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace catalogue_testing {

using namespace std::chrono_literals;

class ClientSocket {
 public:
  // Starts connecting to 127.0.0.1:`port` without waiting for the handshake.
  explicit ClientSocket(int port);
  ~ClientSocket();
  ClientSocket(ClientSocket&& other) noexcept;
  ClientSocket& operator=(ClientSocket&&) = delete;
  ClientSocket(const ClientSocket&) = delete;

  // Throws when the connection is gone.
  void send(std::string_view bytes) const;
  // One whole answer: its head, and its body as long as Content-Length says or to the end.
  // Throws at the deadline or when the connection ends before.
  Reply readAnswer(std::chrono::milliseconds deadline = 10s) const;
  // Waits for the server to close the connection (end of stream or reset) and gives what it
  // sent before; nothing if it is still open at the deadline.
  std::optional<std::string> untilClosed(std::chrono::milliseconds deadline = 10s) const;
  // Sends `bytes` one at a time, `gap` apart, while waiting as untilClosed() does.
  std::optional<std::string> trickleUntilClosed(std::string_view bytes,
                                                std::chrono::milliseconds gap,
                                                std::chrono::milliseconds deadline = 10s) const;

  int descriptor() const { return fd_; }

 private:
  int fd_;
};

// Whether every socket has finished its handshake (the kernel's part: the server need not have
// taken the connection yet) within the deadline.
bool waitUntilConnected(std::span<const ClientSocket> sockets,
                        std::chrono::milliseconds deadline = 10s);

// "GET <target> HTTP/1.1" with a Host and nothing that asks to close the connection.
std::string keepAliveRequest(const std::string& target);

}  // namespace catalogue_testing
