/*
 * Downloads an address with GET and follows redirects itself, checking each step before taking it.
 * A round of the loop sends one message under its own deadline; its answer either ends the task or
 * supplies the next address. Transfer errors after an expired deadline are rethrown as timeouts,
 * and refused redirects become a RedirectError.
 */
#include "net/fetch.h"

#include "async/io_error.h"
#include "net/reachability.h"

#include <memory>
#include <optional>

namespace net {
namespace {

struct Parts {
  std::string scheme;
  std::string host;
  int port = -1;
};

std::optional<Parts> partsOf(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::nullopt;
  // The strings are copied because the GUri owns them; a missing scheme or host becomes empty.
  Parts parts{g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "",
              g_uri_get_host(uri) ? g_uri_get_host(uri) : "", g_uri_get_port(uri)};
  g_uri_unref(uri);
  return parts;
}

bool isRedirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool mayRedirect(const std::string& from, const std::string& to) {
  const std::optional<Parts> source = partsOf(from);
  const std::optional<Parts> target = partsOf(to);
  if (!source || !target) return false;
  // A step up from http to https is allowed, the reverse is not.
  if (g_ascii_strcasecmp(target->scheme.c_str(), "https") == 0) {
    return g_ascii_strcasecmp(source->scheme.c_str(), "https") == 0 ||
           g_ascii_strcasecmp(source->scheme.c_str(), "http") == 0;
  }
  // The stand-in catalogue on this machine speaks plain http; it may move within itself.
  return g_ascii_strcasecmp(target->scheme.c_str(), "http") == 0 &&
         g_ascii_strcasecmp(source->scheme.c_str(), "http") == 0 && isLoopbackHost(source->host) &&
         target->host == source->host && target->port == source->port;
}

// The address is held by value, as the coroutine may outlast the caller's string; the session is a
// bare pointer and must stay alive until the task ends.
async::Task<async::HttpResult> fetch(SoupSession* session, std::string address, FetchRules rules) {
  for (int redirects = 0;; ++redirects) {
    std::unique_ptr<SoupMessage, decltype(&g_object_unref)> message(
        soup_message_new("GET", address.c_str()), &g_object_unref);
    if (!message) throw std::invalid_argument("Not a web address: " + address);
    // Redirects are judged here, not followed blindly by the session.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    std::unique_ptr<GCancellable, decltype(&g_object_unref)> cancellable(g_cancellable_new(),
                                                                         &g_object_unref);
    // Declared after the message and cancellable, so destroyed before them.
    RequestDeadline deadline(message.get(), cancellable.get(), rules.timeouts);
    async::HttpResult result;
    try {
      result =
          co_await async::sendAndRead(session, message.get(), cancellable.get(), rules.maxBytes);
    } catch (const async::IoError&) {
      switch (deadline.expired()) {
        case RequestDeadline::Expired::Connect:
          throw async::IoError(
              G_IO_ERROR, G_IO_ERROR_TIMED_OUT,
              "No connection for GET " + address + " within " + spanText(rules.timeouts.connect));
        case RequestDeadline::Expired::Whole:
          throw async::IoError(
              G_IO_ERROR, G_IO_ERROR_TIMED_OUT,
              "No whole answer to GET " + address + " within " + spanText(rules.timeouts.whole));
        case RequestDeadline::Expired::No:
          throw;
      }
    }
    // A redirect status without a location is returned as an ordinary answer.
    if (!isRedirect(result.status) || result.location.empty()) co_return result;

    // With maxRedirects 2, up to three requests are sent; a third redirect throws.
    if (redirects == rules.maxRedirects) {
      throw RedirectError("Too many redirects from GET " + address);
    }
    // The location may be relative: "/b" keeps the current scheme and host.
    gchar* next =
        g_uri_resolve_relative(address.c_str(), result.location.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!next) throw RedirectError("GET " + address + " redirects to no address");
    const std::string target = next;
    g_free(next);
    // Judged against the latest address, not the first, so http to https and back to http is
    // refused.
    if (!mayRedirect(address, target)) {
      throw RedirectError("GET " + address + " redirects to " + target + ", which is not followed");
    }
    address = target;
  }
}

}  // namespace net
