// Awaiting a libsoup request: sends the message and reads the whole body, up to a limit.
#pragma once

#include <libsoup/soup.h>

#include <coroutine>
#include <cstddef>
#include <limits>
#include <string>

namespace async {

struct HttpResult {
  unsigned status = 0;
  std::string reason;
  std::string body;
  std::string location;  // the Location header, for a redirect
};

// Resumes with the response whatever its status; throws IoError when no response arrives
// (no connection, a broken transfer, a cancelled request), and IoError
// G_IO_ERROR_MESSAGE_TOO_LARGE when the body would pass `maxBytes` (told by its length, or
// found while reading: nothing more is read then). Keeps its own references to the session,
// the message and the cancellable.
class SoupRequest {
 public:
  SoupRequest(SoupSession* session, SoupMessage* message, GCancellable* cancellable,
              std::size_t maxBytes);
  ~SoupRequest();
  SoupRequest(const SoupRequest&) = delete;
  SoupRequest& operator=(const SoupRequest&) = delete;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine);
  HttpResult await_resume();

 private:
  static void sent(GObject* source, GAsyncResult* result, gpointer data);
  static void read(GObject* source, GAsyncResult* result, gpointer data);
  void readMore();
  void finish();

  SoupSession* session_;
  SoupMessage* message_;
  GCancellable* cancellable_;
  std::size_t maxBytes_;
  std::coroutine_handle<> coroutine_;
  GInputStream* stream_ = nullptr;
  std::string body_;
  bool tooLarge_ = false;
  GError* error_ = nullptr;
};

inline SoupRequest sendAndRead(SoupSession* session, SoupMessage* message,
                               GCancellable* cancellable = nullptr,
                               std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) {
  return SoupRequest(session, message, cancellable, maxBytes);
}

}  // namespace async
