// Carries the catalogue's answers over HTTP on the GLib main loop.
#pragma once

#include "catalogue_api.h"
#include "connection_listener.h"
#include "connection_table.h"
#include "glib_ptr.h"

#include <libsoup/soup.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace crayonia::catalogue {

struct ConnectionLimits {
  // For a request to arrive once connected, and again for its answer to be sent.
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  // Connections held at once; more wait in the listening queue. Lowered to what the process's
  // descriptor limit allows.
  std::size_t maxConnections = 1000;
};

class HttpServer {
 public:
  explicit HttpServer(ConnectionLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Throws std::runtime_error naming the address and why it cannot be used.
  void listen(const std::string& host, int port);

  // The port it listens on, useful after listening on port 0.
  int port() const;

  // From now on connections are taken and get `api`'s answers; until then they wait in the
  // listening queue. `api` must outlive the server.
  void serve(const CatalogueApi& api);

 private:
  void take(GSocketConnection* connection);
  static void handle(SoupServer* server, SoupServerMessage* message, const char* path,
                     GHashTable* query, gpointer self);
  static void started(SoupServer* server, SoupServerMessage* message, gpointer self);
  static void read(SoupServer* server, SoupServerMessage* message, gpointer self);

  const std::size_t maxConnections_;
  std::unique_ptr<ConnectionListener> listener_;
  ConnectionTable table_;
  GObjectPtr<SoupServer> server_;
  const CatalogueApi* api_ = nullptr;
};

}  // namespace crayonia::catalogue
