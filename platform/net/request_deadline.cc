/*
 * Runs two timers against one request and cancels it when either passes. The message's
 * wrote-headers signal stops the connect timer; the other runs until it fires or the object goes.
 * Timers and signal carry a bare pointer to the object, so the destructor removes whatever is
 * still armed.
 */
#include "request_deadline.h"

#include <utility>

namespace net {
namespace {

guint startTimer(std::chrono::milliseconds span, GSourceFunc passed, gpointer self) {
  return g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(span.count()), passed, self,
                            nullptr);
}

}  // namespace

RequestDeadline::RequestDeadline(SoupMessage* message, GCancellable* cancellable, Timeouts timeouts)
    : message_(SOUP_MESSAGE(g_object_ref(message))),
      cancellable_(G_CANCELLABLE(g_object_ref(cancellable))) {
  // Written headers mean a connection, whether new or kept from an earlier request.
  connectedHandler_ =
      g_signal_connect(message_, "wrote-headers", G_CALLBACK(&RequestDeadline::connected), this);
  connectTimer_ = startTimer(timeouts.connect, &RequestDeadline::connectPassed, this);
  wholeTimer_ = startTimer(timeouts.whole, &RequestDeadline::wholePassed, this);
}

RequestDeadline::~RequestDeadline() {
  stopConnectTimer();
  if (wholeTimer_) g_source_remove(wholeTimer_);
  g_signal_handler_disconnect(message_, connectedHandler_);
  g_object_unref(cancellable_);
  g_object_unref(message_);
}

void RequestDeadline::connected(SoupMessage*, gpointer self) {
  static_cast<RequestDeadline*>(self)->stopConnectTimer();
}

gboolean RequestDeadline::connectPassed(gpointer self) {
  auto* deadline = static_cast<RequestDeadline*>(self);
  // The return value removes this source, so its id is cleared before expire calls
  // stopConnectTimer, which would otherwise remove it too.
  deadline->connectTimer_ = 0;
  deadline->expire(Expired::Connect);
  return G_SOURCE_REMOVE;
}

gboolean RequestDeadline::wholePassed(gpointer self) {
  auto* deadline = static_cast<RequestDeadline*>(self);
  deadline->wholeTimer_ = 0;
  deadline->expire(Expired::Whole);
  return G_SOURCE_REMOVE;
}

void RequestDeadline::expire(Expired which) {
  // The first time-out to pass stays the recorded reason.
  if (expired_ != Expired::No) return;
  // Set before cancelling, because g_cancellable_cancel runs its handlers at once and they may ask
  // for expired().
  expired_ = which;
  stopConnectTimer();
  g_cancellable_cancel(cancellable_);
}

void RequestDeadline::stopConnectTimer() {
  if (connectTimer_) g_source_remove(std::exchange(connectTimer_, 0));
}

// Nothing is rounded: 1500 ms stays "1500 ms".
std::string spanText(std::chrono::milliseconds span) {
  if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
  return std::to_string(span.count()) + " ms";
}

}  // namespace net
