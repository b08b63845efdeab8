// Fetching one web address with the rules every request of the app keeps: time-outs, a size
// limit, and redirects only where they are safe to follow.
#pragma once

#include "async/soup_request.h"
#include "async/task.h"
#include "net/request_deadline.h"

#include <libsoup/soup.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace net {

struct FetchRules {
  Timeouts timeouts = {};
  std::size_t maxBytes = std::size_t(20) << 20;
  int maxRedirects = 5;
};

// A redirect that leads somewhere the app does not go.
class RedirectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether a redirect from `from` to `to` may be followed: to https, or from a plain http
// address on a loopback host to the same host and port; never from https to http.
bool mayRedirect(const std::string& from, const std::string& to);

// GET `address`, following the redirects that mayRedirect allows. Resumes with the last
// response whatever its status. Throws std::invalid_argument for an address that is none,
// async::IoError when no answer comes (G_IO_ERROR_TIMED_OUT after a time-out,
// G_IO_ERROR_MESSAGE_TOO_LARGE past `rules.maxBytes`), RedirectError for a redirect it will
// not follow.
async::Task<async::HttpResult> fetch(SoupSession* session, std::string address, FetchRules rules);

}  // namespace net
