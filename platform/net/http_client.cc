/*
 * Turns a fetch into a Response or an exception. HttpClient::get builds the full address with
 * withQuery, awaits fetch under the client's time-outs, then checks the status before it parses
 * the body, so an error page that is not JSON is still reported by its status. cannotReach sorts
 * failures afterwards by the error domain and code they carry.
 */
#include "http_client.h"

#include "async/io_error.h"
#include "async/soup_request.h"
#include "net/fetch.h"

#include <algorithm>
#include <memory>

namespace net {

HttpStatusError::HttpStatusError(unsigned status, const std::string& reason,
                                 const std::string& method, const std::string& address)
    : std::runtime_error("The server answered " + std::to_string(status) +
                         (reason.empty() ? "" : " " + reason) + " to " + method + " " + address),
      status_(status) {}

std::string withQuery(const std::string& address, const Query& query) {
  std::string result = address;
  // An address that already has a query is continued: "/a?x=1" with the pair q, "b c" gives
  // "/a?x=1&q=b%20c".
  char separator = address.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [key, value] : query) {
    // No reserved characters are let through, so a '&' or '=' inside a key or value cannot split
    // the pair.
    gchar* escapedKey = g_uri_escape_string(key.c_str(), nullptr, FALSE);
    gchar* escapedValue = g_uri_escape_string(value.c_str(), nullptr, FALSE);
    result += separator;
    result += escapedKey;
    result += '=';
    result += escapedValue;
    g_free(escapedKey);
    g_free(escapedValue);
    separator = '&';
  }
  return result;
}

bool cannotReach(const std::exception& failure) {
  const auto* io = dynamic_cast<const async::IoError*>(&failure);
  // An HttpStatusError ends here as well: a server that answered was reached.
  if (!io) return false;
  if (io->domain() == G_RESOLVER_ERROR) return true;
  if (io->domain() != G_IO_ERROR) return false;
  switch (io->code()) {
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_CONNECTION_CLOSED:
    case G_IO_ERROR_HOST_NOT_FOUND:
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
    case G_IO_ERROR_TIMED_OUT:
      return true;
    default:
      return false;
  }
}

// The session's own time-outs stay off: RequestDeadline tells the connection from the answer.
HttpClient::HttpClient(Timeouts timeouts)
    : session_(soup_session_new_with_options("timeout", 0u, "idle-timeout", 0u, nullptr)),
      timeouts_(timeouts) {}

HttpClient::~HttpClient() {
  g_object_unref(session_);
}

async::Task<Response> HttpClient::get(std::string address, Query query) {
  const std::string full = withQuery(address, query);
  async::HttpResult result = co_await fetch(session_, full, {.timeouts = timeouts_});

  if (result.status < 200 || result.status > 299) {
    throw HttpStatusError(result.status, result.reason, "GET", full);
  }
  Response response;
  response.status = result.status;
  response.reason = std::move(result.reason);
  response.text = std::move(result.body);
  // Empty text is not valid JSON and would throw BodyError, so an answer without a body skips the
  // parser and leaves data null.
  if (!response.text.empty()) response.data = parseJsonBody(response.text, "GET " + full);
  co_return response;
}

}  // namespace net
