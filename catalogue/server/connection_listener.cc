#include "connection_listener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <stdexcept>

namespace crayonia::catalogue {
namespace {

// The kernel holds at most net.core.somaxconn of these (4096 by default).
constexpr int kBacklog = 4096;
// Taken in one go before other work gets its turn.
constexpr int kAcceptsPerWake = 64;
constexpr guint kBackOffMilliseconds = 100;

GObjectPtr<GInetAddress> resolve(const std::string& host) {
  if (GInetAddress* literal = g_inet_address_new_from_string(host.c_str())) {
    return GObjectPtr<GInetAddress>(literal);
  }
  GObjectPtr<GResolver> resolver(g_resolver_get_default());
  GError* error = nullptr;
  GList* found = g_resolver_lookup_by_name(resolver.get(), host.c_str(), nullptr, &error);
  if (!found) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot resolve " + host + ": " + reason);
  }
  GObjectPtr<GInetAddress> address(G_INET_ADDRESS(g_object_ref(found->data)));
  g_resolver_free_addresses(found);
  return address;
}

}  // namespace

ConnectionListener::ConnectionListener(const std::string& host, int port) {
  const GObjectPtr<GInetAddress> address = resolve(host);
  const GObjectPtr<GSocketAddress> socketAddress(
      g_inet_socket_address_new(address.get(), static_cast<guint16>(port)));
  const GSocketFamily family = g_inet_address_get_family(address.get());
  GError* error = nullptr;
  socket_.reset(g_socket_new(family, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error));
  if (socket_) {
    if (family == G_SOCKET_FAMILY_IPV6) {
      g_socket_set_option(socket_.get(), IPPROTO_IPV6, IPV6_V6ONLY, TRUE, nullptr);
    }
    // Accepted connections inherit it: answers go out without waiting for more to send.
    g_socket_set_option(socket_.get(), IPPROTO_TCP, TCP_NODELAY, TRUE, nullptr);
    g_socket_set_listen_backlog(socket_.get(), kBacklog);
    // accept() says when the queue is empty instead of waiting for the next client.
    g_socket_set_blocking(socket_.get(), FALSE);
    if (!g_socket_bind(socket_.get(), socketAddress.get(), TRUE, &error) ||
        !g_socket_listen(socket_.get(), &error)) {
      socket_.reset();
    }
  }
  if (!socket_) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot listen on " + host + " port " + std::to_string(port) + ": " +
                             reason);
  }
}

int ConnectionListener::port() const {
  const GObjectPtr<GSocketAddress> local(g_socket_get_local_address(socket_.get(), nullptr));
  return local ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local.get())) : 0;
}

void ConnectionListener::start(Accept accept, std::function<bool()> hasRoom) {
  accept_ = std::move(accept);
  hasRoom_ = std::move(hasRoom);
  watch();
}

void ConnectionListener::resume() {
  if (accept_ && !watch_ && !backOff_) watch();
}

void ConnectionListener::watch() {
  watch_.reset(g_socket_create_source(socket_.get(), G_IO_IN, nullptr));
  g_source_set_callback(watch_.get(), G_SOURCE_FUNC(&ConnectionListener::ready), this, nullptr);
  g_source_attach(watch_.get(), nullptr);
}

gboolean ConnectionListener::ready(GSocket*, GIOCondition, gpointer data) {
  auto* self = static_cast<ConnectionListener*>(data);
  for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
    if (!self->hasRoom_()) {
      // The rest wait in the kernel's queue until resume().
      self->watch_.reset();
      return G_SOURCE_REMOVE;
    }
    GError* error = nullptr;
    GSocket* client = g_socket_accept(self->socket_.get(), nullptr, &error);
    if (!client) {
      const bool drained = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      g_error_free(error);
      if (drained) return G_SOURCE_CONTINUE;
      // Out of descriptors (or memory): the queue stays readable, so watching it now would
      // only spin. Try again shortly, when answers in progress have closed some.
      self->watch_.reset();
      self->backOff_.reset(g_timeout_source_new(kBackOffMilliseconds));
      g_source_set_callback(self->backOff_.get(), &ConnectionListener::retry, self, nullptr);
      g_source_attach(self->backOff_.get(), nullptr);
      return G_SOURCE_REMOVE;
    }
    const GObjectPtr<GSocket> owned(client);
    const GObjectPtr<GSocketConnection> connection(
        g_socket_connection_factory_create_connection(client));
    self->accept_(connection.get());
  }
  return G_SOURCE_CONTINUE;
}

gboolean ConnectionListener::retry(gpointer data) {
  auto* self = static_cast<ConnectionListener*>(data);
  self->backOff_.reset();
  self->watch();
  return G_SOURCE_REMOVE;
}

}  // namespace crayonia::catalogue
