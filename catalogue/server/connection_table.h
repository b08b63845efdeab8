// The connections the server holds, each against a deadline: within `timeout` of being taken
// its request must have been read, and within `timeout` after that its answer sent. One that
// overstays (a client that says nothing, or sends its head a byte at a time) is shut down, which
// makes libsoup let go of it. A connection leaves the table when libsoup has let go of it.
#pragma once

#include "glib_ptr.h"

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace crayonia::catalogue {

class ConnectionTable {
 public:
  // `released` is called each time a connection has left the table.
  ConnectionTable(std::chrono::milliseconds timeout, std::function<void()> released);
  ~ConnectionTable();
  ConnectionTable(const ConnectionTable&) = delete;
  ConnectionTable& operator=(const ConnectionTable&) = delete;

  // `peer` is the connection's remote address.
  void add(GSocketConnection* connection, GSocketAddress* peer);
  // The request from `peer` has been read; its answer gets a timeout of its own.
  void requestRead(GSocketAddress* peer);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    ConnectionTable* table;
    GSocketConnection* connection;  // not owned: libsoup holds it as long as it is open
    std::string peer;
    SourcePtr deadline;
  };

  void arm(Entry& entry);
  static gboolean expired(gpointer entry);
  static void gone(gpointer table, GObject* connection);

  const std::chrono::milliseconds timeout_;
  const std::function<void()> released_;
  std::unordered_map<GObject*, std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::string, Entry*> byPeer_;
};

}  // namespace crayonia::catalogue
