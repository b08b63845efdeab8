// Carries the catalogue's answers over HTTP on the GLib main loop.
#pragma once

#include "catalogue_api.h"

#include <libsoup/soup.h>

#include <string>

namespace crayonia::catalogue {

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Throws std::runtime_error naming the address and why it cannot be used.
  void listen(const std::string& host, int port);

  // The port it listens on, useful after listening on port 0.
  int port() const;

  // From now on requests get `api`'s answers; until then, none are taken from the socket (the
  // main loop has not run yet). `api` must outlive the server.
  void serve(const CatalogueApi& api);

 private:
  static void handle(SoupServer* server, SoupServerMessage* message, const char* path,
                     GHashTable* query, gpointer self);

  SoupServer* server_;
  const CatalogueApi* api_ = nullptr;
};

}  // namespace crayonia::catalogue
