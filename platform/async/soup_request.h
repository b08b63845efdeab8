// Awaiting a libsoup request: sends the message and reads the whole body.
#pragma once

#include <libsoup/soup.h>

#include <coroutine>
#include <string>

namespace async {

struct HttpResult {
  unsigned status = 0;
  std::string reason;
  std::string body;
};

// Resumes with the response whatever its status; throws IoError when no response arrives
// (no connection, a broken transfer, a cancelled request). Keeps its own references to the
// session, the message and the cancellable.
class SoupRequest {
 public:
  SoupRequest(SoupSession* session, SoupMessage* message, GCancellable* cancellable = nullptr);
  ~SoupRequest();
  SoupRequest(const SoupRequest&) = delete;
  SoupRequest& operator=(const SoupRequest&) = delete;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine);
  HttpResult await_resume();

 private:
  static void finished(GObject* source, GAsyncResult* result, gpointer data);

  SoupSession* session_;
  SoupMessage* message_;
  GCancellable* cancellable_;
  std::coroutine_handle<> coroutine_;
  GBytes* body_ = nullptr;
  GError* error_ = nullptr;
};

inline SoupRequest sendAndRead(SoupSession* session, SoupMessage* message,
                               GCancellable* cancellable = nullptr) {
  return SoupRequest(session, message, cancellable);
}

}  // namespace async
