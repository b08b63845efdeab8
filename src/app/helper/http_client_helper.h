#pragma once

#include "net/http_client.h"

#include <memory>

namespace crayonia {

// The source of HTTP clients: each catalogue controller takes one of its own.
class HttpClientHelper {
 public:
  static HttpClientHelper& instance();
  std::shared_ptr<net::HttpClient> newClient() const;
};

}  // namespace crayonia
