#include "http_client_helper.h"

namespace crayonia {

HttpClientHelper& HttpClientHelper::instance() {
  static HttpClientHelper helper;
  return helper;
}

std::shared_ptr<net::HttpClient> HttpClientHelper::newClient() const {
  return std::make_shared<net::HttpClient>();
}

}  // namespace crayonia
