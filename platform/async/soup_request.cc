/*
 * Carries one HTTP exchange through a chain of callbacks: await_suspend starts the send, sent
 * checks the answer and asks for the first chunk, and read appends chunks until the body ends,
 * fails or grows too large. Each path ends in finish, which resumes the coroutine; await_resume
 * then turns the state left in the object into a result or an exception. The callbacks get the
 * object's address as their data, so it must stay in place until the coroutine resumes.
 */
#include "async/soup_request.h"

#include "async/io_error.h"

namespace async {
namespace {

constexpr gsize kChunk = 64 * 1024;

}  // namespace

SoupRequest::SoupRequest(SoupSession* session, SoupMessage* message, GCancellable* cancellable,
                         std::size_t maxBytes)
    : session_(SOUP_SESSION(g_object_ref(session))),
      message_(SOUP_MESSAGE(g_object_ref(message))),
      cancellable_(cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr),
      maxBytes_(maxBytes) {}

SoupRequest::~SoupRequest() {
  if (stream_) g_object_unref(stream_);
  if (error_) g_error_free(error_);
  if (cancellable_) g_object_unref(cancellable_);
  g_object_unref(message_);
  g_object_unref(session_);
}

void SoupRequest::await_suspend(std::coroutine_handle<> coroutine) {
  coroutine_ = coroutine;
  soup_session_send_async(session_, message_, G_PRIORITY_DEFAULT, cancellable_, sent, this);
}

// libsoup and GIO call back on the main context the session belongs to, so resuming here
// keeps the coroutine on the UI thread.
void SoupRequest::sent(GObject* source, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<SoupRequest*>(data);
  self->stream_ = soup_session_send_finish(SOUP_SESSION(source), result, &self->error_);
  if (!self->stream_) return self->finish();
  SoupMessageHeaders* headers = soup_message_get_response_headers(self->message_);
  // Only a declared length can be judged before reading; other bodies are counted in read. With a
  // limit of 1000 and a declared length of 1500, the request ends here with no body read.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
      static_cast<std::size_t>(soup_message_headers_get_content_length(headers)) >
          self->maxBytes_) {
    self->tooLarge_ = true;
    return self->finish();
  }
  self->readMore();
}

void SoupRequest::readMore() {
  g_input_stream_read_bytes_async(stream_, kChunk, G_PRIORITY_DEFAULT, cancellable_, read, this);
}

void SoupRequest::read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* self = static_cast<SoupRequest*>(data);
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &self->error_);
  if (!bytes) return self->finish();
  gsize size = 0;
  const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  const bool ended = size == 0;
  // body_ never outgrows maxBytes_, so this subtraction cannot wrap, while adding the two sizes
  // could. With a limit of 100000, a first chunk of 65536 leaves room for 34464, so a second chunk
  // of 40000 is refused whole.
  self->tooLarge_ = size > self->maxBytes_ - self->body_.size();
  if (!ended && !self->tooLarge_) self->body_.append(chunk, size);
  g_bytes_unref(bytes);
  if (ended || self->tooLarge_) return self->finish();
  self->readMore();
}

// Resuming may destroy this object, so callers return at once and touch no member afterwards.
void SoupRequest::finish() {
  coroutine_.resume();
}

HttpResult SoupRequest::await_resume() {
  if (error_) throw IoError(error_);
  if (tooLarge_) {
    throw IoError(G_IO_ERROR, G_IO_ERROR_MESSAGE_TOO_LARGE,
                  "The answer is larger than " + std::to_string(maxBytes_) + " bytes");
  }
  HttpResult result;
  result.status = soup_message_get_status(message_);
  if (const char* reason = soup_message_get_reason_phrase(message_)) result.reason = reason;
  if (const char* location =
          soup_message_headers_get_one(soup_message_get_response_headers(message_), "Location")) {
    result.location = location;
  }
  result.body = std::move(body_);
  return result;
}

}  // namespace async
