/*
 * Sets up a listening socket on a port the system picks, then connects a second socket to it and
 * never accepts that connection. Both sockets stay open as members, so the queue stays occupied
 * for the object's lifetime.
 */
#include "stalled_listener.h"

#include <stdexcept>

namespace testing_support {
namespace {

// Takes over `error`: its message is copied into the reason before it is freed.
[[noreturn]] void fail(const char* step, GError* error) {
  std::string reason = std::string("The stalled listener cannot ") + step + ": " + error->message;
  g_error_free(error);
  throw std::runtime_error(reason);
}

}  // namespace

StalledListener::StalledListener() {
  GError* error = nullptr;
  listener_.reset(
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error));
  if (!listener_) fail("make a socket", error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  const gboolean bound = g_socket_bind(listener_.get(), any, FALSE, &error);
  g_object_unref(any);
  g_object_unref(loopback);
  if (!bound) fail("bind", error);
  // A queue of one connection, which the connection made below fills.
  g_socket_set_listen_backlog(listener_.get(), 0);
  if (!g_socket_listen(listener_.get(), &error)) fail("listen", error);

  GSocketAddress* local = g_socket_get_local_address(listener_.get(), &error);
  if (!local) fail("read its address", error);
  queued_.reset(
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error));
  if (!queued_) fail("make a socket", error);
  // This completes without an accept, because the system finishes the handshake for a connection
  // it can queue.
  const gboolean connected = g_socket_connect(queued_.get(), local, nullptr, &error);
  const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
  g_object_unref(local);
  // Checked only after `local` has been read and released, so a failure does not leak it.
  if (!connected) fail("fill its queue", error);
  root_ = "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace testing_support
