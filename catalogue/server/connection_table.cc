/*
 * Keeps one entry per open connection, found by object when it goes away and by peer name when its
 * request has been read. add() starts a deadline, requestRead() restarts it, and expired() only
 * shuts the socket down; the entry stays until the weak reference calls gone().
 */
#include "connection_table.h"

namespace crayonia::catalogue {
namespace {

// "127.0.0.1:40112": tells apart the connections of one listening address.
std::string peerName(GSocketAddress* address) {
  gchar* text = g_socket_connectable_to_string(G_SOCKET_CONNECTABLE(address));
  std::string name = text ? text : "";
  g_free(text);
  return name;
}

}  // namespace

ConnectionTable::ConnectionTable(std::chrono::milliseconds timeout, std::function<void()> released)
    : timeout_(timeout), released_(std::move(released)) {}

ConnectionTable::~ConnectionTable() {
  // Connections may outlive the table, and their weak references would otherwise call gone() on a
  // destroyed one.
  for (const auto& [object, entry] : entries_) g_object_weak_unref(object, &gone, this);
}

void ConnectionTable::add(GSocketConnection* connection, GSocketAddress* peer) {
  auto entry = std::make_unique<Entry>(Entry{this, connection, peerName(peer), nullptr});
  arm(*entry);
  byPeer_[entry->peer] = entry.get();
  g_object_weak_ref(G_OBJECT(connection), &gone, this);
  entries_.emplace(G_OBJECT(connection), std::move(entry));
}

void ConnectionTable::requestRead(GSocketAddress* peer) {
  if (!peer) return;
  const auto found = byPeer_.find(peerName(peer));
  if (found != byPeer_.end()) arm(*found->second);
}

void ConnectionTable::arm(Entry& entry) {
  // Replacing the source destroys the earlier one, so the full timeout starts afresh.
  entry.deadline.reset(g_timeout_source_new(static_cast<guint>(timeout_.count())));
  g_source_set_callback(entry.deadline.get(), &ConnectionTable::expired, &entry, nullptr);
  g_source_attach(entry.deadline.get(), nullptr);
}

gboolean ConnectionTable::expired(gpointer data) {
  auto* entry = static_cast<Entry*>(data);
  // libsoup's pending read or write ends with the connection, and it closes it.
  g_socket_shutdown(g_socket_connection_get_socket(entry->connection), TRUE, TRUE, nullptr);
  entry->deadline.reset();
  return G_SOURCE_REMOVE;
}

void ConnectionTable::gone(gpointer data, GObject* connection) {
  auto* self = static_cast<ConnectionTable*>(data);
  const auto found = self->entries_.find(connection);
  if (found == self->entries_.end()) return;
  const auto peer = self->byPeer_.find(found->second->peer);
  // The name may by now belong to a newer connection from the same address and port, whose entry
  // must stay findable.
  if (peer != self->byPeer_.end() && peer->second == found->second.get()) self->byPeer_.erase(peer);
  self->entries_.erase(found);
  // Called after the erase, so that size() already counts the freed place when the listener asks
  // for room.
  self->released_();
}

}  // namespace crayonia::catalogue
