// A small HTTP client for JSON services over libsoup: GET requests, JSON answers.
#pragma once

#include "async/task.h"
#include "net/json_body.h"
#include "net/request_deadline.h"

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace net {

using Query = std::vector<std::pair<std::string, std::string>>;

struct Response {
  unsigned status = 0;
  std::string reason;
  nlohmann::json data;  // the body decoded as JSON; null for an empty body
  std::string text;     // the body as received
};

// An answer with a status outside 200 to 299.
class HttpStatusError : public std::runtime_error {
 public:
  HttpStatusError(unsigned status, const std::string& reason, const std::string& method,
                  const std::string& address);
  unsigned status() const { return status_; }

 private:
  unsigned status_;
};

// True when `failure` means that the server could not be reached: the connection was refused
// or lost, no route or no such host, or no connection or answer in time.
bool cannotReach(const std::exception& failure);

// The address with `query` appended, each key and value percent-encoded, in the given order.
std::string withQuery(const std::string& address, const Query& query);

class HttpClient {
 public:
  explicit HttpClient(Timeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET `address` with `query`. Answers with a status from 200 to 299 come back; any other
  // status throws HttpStatusError, no answer throws async::IoError (G_IO_ERROR_TIMED_OUT when
  // a time-out ended the request), a body that is not JSON throws BodyError.
  async::Task<Response> get(std::string address, Query query = {});

  const Timeouts& timeouts() const { return timeouts_; }

 private:
  SoupSession* session_;
  Timeouts timeouts_;
};

}  // namespace net
