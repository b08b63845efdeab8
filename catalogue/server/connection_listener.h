// The server's listening socket. It has a long queue, so that hundreds of clients connecting at
// once wait instead of being turned away, and it takes connections off that queue only while
// the server has room for them. Running out of descriptors pauses it for a moment, not for good.
#pragma once

#include "glib_ptr.h"

#include <gio/gio.h>

#include <functional>
#include <string>

namespace crayonia::catalogue {

class ConnectionListener {
 public:
  using Accept = std::function<void(GSocketConnection*)>;

  // Binds and listens on `host` and `port`; throws std::runtime_error naming the address and
  // why it cannot be used.
  ConnectionListener(const std::string& host, int port);
  ConnectionListener(const ConnectionListener&) = delete;
  ConnectionListener& operator=(const ConnectionListener&) = delete;

  int port() const;

  // From now on connections are taken and handed to `accept` while `hasRoom` says so.
  void start(Accept accept, std::function<bool()> hasRoom);
  // Room has been made: take waiting connections again.
  void resume();

 private:
  static gboolean ready(GSocket* socket, GIOCondition condition, gpointer self);
  static gboolean retry(gpointer self);
  void watch();

  GObjectPtr<GSocket> socket_;
  Accept accept_;
  std::function<bool()> hasRoom_;
  SourcePtr watch_;    // while connections are being taken
  SourcePtr backOff_;  // while descriptors have run out
};

}  // namespace crayonia::catalogue
