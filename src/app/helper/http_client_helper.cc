/*
 * Builds HTTP clients from one process-wide set of time-outs, which a scoped override swaps and
 * later puts back.
 */
#include "http_client_helper.h"

#include <utility>

namespace crayonia {

HttpClientHelper& HttpClientHelper::instance() {
  static HttpClientHelper helper;
  return helper;
}

net::Timeouts& HttpClientHelper::timeouts() {
  static net::Timeouts current;
  return current;
}

std::shared_ptr<net::HttpClient> HttpClientHelper::newClient() const {
  return std::make_shared<net::HttpClient>(timeouts());
}

// Each override saves the value it replaces, so nested ones must end in reverse order.
HttpClientHelper::ScopedTimeouts::ScopedTimeouts(net::Timeouts timeouts)
    : previous_(std::exchange(HttpClientHelper::timeouts(), timeouts)) {}

HttpClientHelper::ScopedTimeouts::~ScopedTimeouts() {
  HttpClientHelper::timeouts() = previous_;
}

}  // namespace crayonia
