// Ends a request that takes too long, so that a server that never answers cannot keep a
// caller waiting for ever.
#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <string>

namespace net {

struct Timeouts {
  // From sending until the connection is made and the request written.
  std::chrono::milliseconds connect{10'000};
  // From sending until the whole answer has arrived.
  std::chrono::milliseconds whole{30'000};

  bool operator==(const Timeouts&) const = default;
};

// Cancels `cancellable` when `message` has no connection within `timeouts.connect` or no
// whole answer within `timeouts.whole`. Lives as long as the request it watches.
class RequestDeadline {
 public:
  enum class Expired { No, Connect, Whole };

  RequestDeadline(SoupMessage* message, GCancellable* cancellable, Timeouts timeouts);
  ~RequestDeadline();
  RequestDeadline(const RequestDeadline&) = delete;
  RequestDeadline& operator=(const RequestDeadline&) = delete;

  Expired expired() const { return expired_; }

 private:
  static void connected(SoupMessage* message, gpointer self);
  static gboolean connectPassed(gpointer self);
  static gboolean wholePassed(gpointer self);
  void expire(Expired which);
  void stopConnectTimer();

  SoupMessage* message_;
  GCancellable* cancellable_;
  gulong connectedHandler_ = 0;
  guint connectTimer_ = 0;
  guint wholeTimer_ = 0;
  Expired expired_ = Expired::No;
};

// "10 s", or "250 ms" for a span that is not whole seconds.
std::string spanText(std::chrono::milliseconds span);

}  // namespace net
