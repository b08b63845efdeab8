#include "http_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>

#include <algorithm>

namespace crayonia::catalogue {
namespace {

// Descriptors kept free of connections: the loop's own, and files being mapped for answers.
constexpr rlim_t kReservedDescriptors = 32;

std::size_t affordable(std::size_t wanted) {
  struct rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const rlim_t room = limit.rlim_cur > kReservedDescriptors * 2
                          ? limit.rlim_cur - kReservedDescriptors
                          : limit.rlim_cur / 2;
  return std::max<std::size_t>(1, std::min<std::size_t>(wanted, room));
}

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits)
    : maxConnections_(affordable(limits.maxConnections)),
      table_(limits.timeout,
             [this] {
               if (listener_) listener_->resume();
             }),
      // Raw paths: libsoup would otherwise decode the path itself and turn "%2e%2e" into a 400
      // before we see it; the catalogue decodes and checks every segment on its own.
      server_(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, "server-header",
                                       "crayonia-catalogue", nullptr))) {
  g_signal_connect(server_.get(), "request-started", G_CALLBACK(&HttpServer::started), this);
  g_signal_connect(server_.get(), "request-read", G_CALLBACK(&HttpServer::read), this);
}

HttpServer::~HttpServer() {
  listener_.reset();
  g_signal_handlers_disconnect_by_data(server_.get(), this);
  soup_server_disconnect(server_.get());
}

void HttpServer::listen(const std::string& host, int port) {
  listener_ = std::make_unique<ConnectionListener>(host, port);
}

int HttpServer::port() const {
  return listener_ ? listener_->port() : 0;
}

void HttpServer::serve(const CatalogueApi& api) {
  api_ = &api;
  soup_server_add_handler(server_.get(), nullptr, &HttpServer::handle, this, nullptr);
  listener_->start([this](GSocketConnection* connection) { take(connection); },
                   [this] { return table_.size() < maxConnections_; });
}

void HttpServer::take(GSocketConnection* connection) {
  const GObjectPtr<GSocketAddress> local(
      g_socket_connection_get_local_address(connection, nullptr));
  const GObjectPtr<GSocketAddress> remote(
      g_socket_connection_get_remote_address(connection, nullptr));
  // Without them the client has already gone; dropping the connection closes it.
  if (!local || !remote) return;
  // libsoup writes an answer's head and body apart, and then closes: corked, they and the close
  // leave together in one segment, which halves the packets a small answer costs.
  g_socket_set_option(g_socket_connection_get_socket(connection), IPPROTO_TCP, TCP_CORK, TRUE,
                      nullptr);
  table_.add(connection, remote.get());
  // Handed over this way, libsoup closes every connection after its answer, so none is left
  // idle for a client to abandon.
  soup_server_accept_iostream(server_.get(), G_IO_STREAM(connection), local.get(), remote.get(),
                              nullptr);
}

void HttpServer::started(SoupServer*, SoupServerMessage* message, gpointer) {
  // Says what happens anyway, so that clients do not send a second request on the connection.
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection",
                               "close");
}

void HttpServer::read(SoupServer*, SoupServerMessage* message, gpointer self) {
  static_cast<HttpServer*>(self)->table_.requestRead(
      soup_server_message_get_remote_address(message));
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
