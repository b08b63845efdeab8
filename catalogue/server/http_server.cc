#include "http_server.h"

#include <stdexcept>

namespace crayonia::catalogue {
namespace {

GInetAddress* resolve(const std::string& host) {
  if (GInetAddress* literal = g_inet_address_new_from_string(host.c_str())) return literal;
  GResolver* resolver = g_resolver_get_default();
  GError* error = nullptr;
  GList* found = g_resolver_lookup_by_name(resolver, host.c_str(), nullptr, &error);
  g_object_unref(resolver);
  if (!found) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot resolve " + host + ": " + reason);
  }
  auto* address = G_INET_ADDRESS(g_object_ref(found->data));
  g_resolver_free_addresses(found);
  return address;
}

}  // namespace

HttpServer::HttpServer()
    // Raw paths: libsoup would otherwise decode the path itself and turn "%2e%2e" into a 400
    // before we see it; the catalogue decodes and checks every segment on its own.
    : server_(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, "server-header",
                                       "crayonia-catalogue", nullptr))) {}

void HttpServer::serve(const CatalogueApi& api) {
  api_ = &api;
  soup_server_add_handler(server_, nullptr, &HttpServer::handle, this, nullptr);
}

HttpServer::~HttpServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void HttpServer::listen(const std::string& host, int port) {
  GInetAddress* address = resolve(host);
  GSocketAddress* socketAddress = g_inet_socket_address_new(address, static_cast<guint16>(port));
  g_object_unref(address);
  GError* error = nullptr;
  const gboolean listening =
      soup_server_listen(server_, socketAddress, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(socketAddress);
  if (!listening) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot listen on " + host + " port " + std::to_string(port) + ": " +
                             reason);
  }
}

int HttpServer::port() const {
  GSList* uris = soup_server_get_uris(server_);
  const int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return port;
}

void HttpServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                        gpointer self) {
  // libsoup's decoded query stops at an encoded NUL; the catalogue decodes the raw one itself.
  std::string target = path ? path : "/";
  if (const char* query = g_uri_get_query(soup_server_message_get_uri(message))) {
    target += '?';
    target += query;
  }
  const ApiAnswer answer =
      static_cast<HttpServer*>(self)->api_->answer(soup_server_message_get_method(message), target);

  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  if (answer.file.empty()) {
    soup_server_message_set_response(message, answer.contentType.c_str(), SOUP_MEMORY_COPY,
                                     answer.body.data(), answer.body.size());
    soup_server_message_set_status(message, answer.status, nullptr);
    return;
  }
  GError* error = nullptr;
  GMappedFile* mapped = g_mapped_file_new(answer.file.c_str(), FALSE, &error);
  if (!mapped) {
    g_error_free(error);
    const std::string body = R"({"error": "the file cannot be read"})";
    soup_server_message_set_response(message, kJsonType, SOUP_MEMORY_COPY, body.data(),
                                     body.size());
    soup_server_message_set_status(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, nullptr);
    return;
  }
  GBytes* bytes = g_mapped_file_get_bytes(mapped);
  g_mapped_file_unref(mapped);
  soup_message_headers_replace(headers, "Content-Type", answer.contentType.c_str());
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), bytes);
  g_bytes_unref(bytes);
  soup_server_message_set_status(message, answer.status, nullptr);
}

}  // namespace crayonia::catalogue
