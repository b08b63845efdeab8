#pragma once

#include "net/http_client.h"

#include <memory>

namespace crayonia {

// The source of HTTP clients: each catalogue controller takes one of its own.
class HttpClientHelper {
 public:
  static HttpClientHelper& instance();
  // A new client with the default time-outs (or those of a ScopedTimeouts alive now).
  std::shared_ptr<net::HttpClient> newClient() const;

  // Clients made while it lives use `timeouts`; for tests that must not wait half a minute.
  class ScopedTimeouts {
   public:
    explicit ScopedTimeouts(net::Timeouts timeouts);
    ~ScopedTimeouts();
    ScopedTimeouts(const ScopedTimeouts&) = delete;
    ScopedTimeouts& operator=(const ScopedTimeouts&) = delete;

   private:
    net::Timeouts previous_;
  };

 private:
  static net::Timeouts& timeouts();
};

}  // namespace crayonia
