#include "http_client.h"

#include "async/soup_request.h"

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

HttpClient::HttpClient()
    : session_(soup_session_new_with_options("timeout", 0u, "idle-timeout", 0u, nullptr)) {}

HttpClient::~HttpClient() {
  g_object_unref(session_);
}

async::Task<Response> HttpClient::get(std::string address, Query query) {
  const std::string full = withQuery(address, query);
  SoupMessage* message = soup_message_new("GET", full.c_str());
  if (!message) throw std::invalid_argument("Not a web address: " + full);
  async::HttpResult result;
  try {
    result = co_await async::sendAndRead(session_, message);
  } catch (...) {
    g_object_unref(message);
    throw;
  }
  g_object_unref(message);

  if (result.status < 200 || result.status > 299) {
    throw HttpStatusError(result.status, result.reason, "GET", full);
  }
  Response response;
  response.status = result.status;
  response.reason = std::move(result.reason);
  response.text = std::move(result.body);
  if (!response.text.empty()) {
    response.data = nlohmann::json::parse(response.text, nullptr, false);
    if (response.data.is_discarded()) {
      throw BodyError("The answer to GET " + full + " is not JSON");
    }
  }
  co_return response;
}

}  // namespace net
