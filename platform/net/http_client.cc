#include "http_client.h"

#include "async/io_error.h"
#include "async/soup_request.h"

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
  char separator = address.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [key, value] : query) {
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
  std::unique_ptr<SoupMessage, decltype(&g_object_unref)> message(
      soup_message_new("GET", full.c_str()), &g_object_unref);
  if (!message) throw std::invalid_argument("Not a web address: " + full);
  std::unique_ptr<GCancellable, decltype(&g_object_unref)> cancellable(g_cancellable_new(),
                                                                       &g_object_unref);
  RequestDeadline deadline(message.get(), cancellable.get(), timeouts_);
  async::HttpResult result;
  try {
    result = co_await async::sendAndRead(session_, message.get(), cancellable.get());
  } catch (const async::IoError&) {
    switch (deadline.expired()) {
      case RequestDeadline::Expired::Connect:
        throw async::IoError(
            G_IO_ERROR, G_IO_ERROR_TIMED_OUT,
            "No connection for GET " + full + " within " + spanText(timeouts_.connect));
      case RequestDeadline::Expired::Whole:
        throw async::IoError(
            G_IO_ERROR, G_IO_ERROR_TIMED_OUT,
            "No whole answer to GET " + full + " within " + spanText(timeouts_.whole));
      case RequestDeadline::Expired::No:
        throw;
    }
  }

  if (result.status < 200 || result.status > 299) {
    throw HttpStatusError(result.status, result.reason, "GET", full);
  }
  Response response;
  response.status = result.status;
  response.reason = std::move(result.reason);
  response.text = std::move(result.body);
  if (!response.text.empty()) response.data = parseJsonBody(response.text, "GET " + full);
  co_return response;
}

// The parser keeps its own stack and sees each depth as it goes, so a deep body is refused
// before a tree of it is built.
nlohmann::json parseJsonBody(const std::string& text, const std::string& request) {
  bool tooDeep = false;
  nlohmann::json data = nlohmann::json::parse(
      text,
      [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep) {
    throw BodyError("The answer to " + request + " is nested deeper than " +
                    std::to_string(kMaxJsonDepth) + " levels");
  }
  if (data.is_discarded()) throw BodyError("The answer to " + request + " is not JSON");
  return data;
}

std::string bodyExcerpt(const std::string& body, std::size_t limit) {
  std::string excerpt;
  std::size_t end = std::min(limit, body.size());
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (end > 0 && end < body.size() && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) {
    --end;
  }
  excerpt.reserve(end + 3);
  for (std::size_t i = 0; i < end; ++i) {
    const char c = body[i];
    excerpt.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  if (end < body.size()) excerpt += "\u2026";
  return excerpt;
}

}  // namespace net
