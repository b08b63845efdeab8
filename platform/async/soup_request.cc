#include "async/soup_request.h"

#include "async/io_error.h"

namespace async {

SoupRequest::SoupRequest(SoupSession* session, SoupMessage* message, GCancellable* cancellable)
    : session_(SOUP_SESSION(g_object_ref(session))),
      message_(SOUP_MESSAGE(g_object_ref(message))),
      cancellable_(cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr) {}

SoupRequest::~SoupRequest() {
  if (body_) g_bytes_unref(body_);
  if (error_) g_error_free(error_);
  if (cancellable_) g_object_unref(cancellable_);
  g_object_unref(message_);
  g_object_unref(session_);
}

void SoupRequest::await_suspend(std::coroutine_handle<> coroutine) {
  coroutine_ = coroutine;
  soup_session_send_and_read_async(session_, message_, G_PRIORITY_DEFAULT, cancellable_, finished,
                                   this);
}

// libsoup calls back on the main context the session belongs to, so resuming here keeps
// the coroutine on the UI thread.
void SoupRequest::finished(GObject* source, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<SoupRequest*>(data);
  self->body_ = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &self->error_);
  self->coroutine_.resume();
}

HttpResult SoupRequest::await_resume() {
  if (error_) throw IoError(error_);
  HttpResult result;
  result.status = soup_message_get_status(message_);
  if (const char* reason = soup_message_get_reason_phrase(message_)) result.reason = reason;
  if (body_) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body_, &size));
    result.body.assign(data ? data : "", size);
  }
  return result;
}

}  // namespace async
