/*
 * Runs a libsoup server inside the test process and turns a request into a scripted answer.
 * handle() records the request, counts it as in progress and takes a response from answer();
 * libsoup then sends it at once, or the message is paused until a timer or releaseHeld() resumes
 * it. ended() counts it off when libsoup reports it finished or aborted. The work is done in main
 * loop callbacks, so nothing is answered while the test blocks that loop.
 */
#include "scripted_server.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace testing_support {
namespace {

constexpr const char* kInProgress = "scripted-server-in-progress";

}  // namespace

ScriptedServer::ScriptedServer() : server_(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr))) {
  soup_server_add_handler(server_, nullptr, &ScriptedServer::handle, this, nullptr);
  // Both signals are needed: a client that hangs up early ends its request with "request-aborted"
  // alone, and inProgress_ would otherwise stay one too high.
  g_signal_connect(server_, "request-finished", G_CALLBACK(&ScriptedServer::ended), this);
  g_signal_connect(server_, "request-aborted", G_CALLBACK(&ScriptedServer::ended), this);
  listen();
  GSList* uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  root_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// port_ is still 0 on the first call, which lets the system choose a free port. The constructor
// then stores the chosen number, so a call after stop() binds the same one, or throws if it
// cannot.
void ScriptedServer::listen() {
  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port_));
  const gboolean listening =
      soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("The scripted server cannot listen: " + reason);
  }
}

void ScriptedServer::stop() {
  releaseHeld();
  soup_server_disconnect(server_);
}

void ScriptedServer::releaseHeld() {
  // The exchange empties held_ before the loop, so the vector being walked cannot change if a
  // message is held meanwhile.
  for (SoupServerMessage* message : std::exchange(held_, {})) {
    soup_server_message_unpause(message);
    g_object_unref(message);
  }
}

ScriptedServer::~ScriptedServer() {
  releaseHeld();
  // Disconnected before the connections are closed, so that requests aborted by the closing do not
  // call ended() on an object being destroyed.
  g_signal_handlers_disconnect_by_data(server_, this);
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void ScriptedServer::respond(const std::string& path, Response response) {
  fixed_[path] = std::move(response);
}

std::vector<ScriptedServer::Request> ScriptedServer::requestsTo(const std::string& path) const {
  std::vector<Request> matching;
  for (const Request& request : requests_) {
    if (request.path == path) matching.push_back(request);
  }
  return matching;
}

void ScriptedServer::ended(SoupServer*, SoupServerMessage* message, gpointer data) {
  // Removing the mark lets a message count off only once; a second time, or for a request that
  // never reached handle(), the unsigned counter could wrap below zero.
  if (!g_object_get_data(G_OBJECT(message), kInProgress)) return;
  g_object_set_data(G_OBJECT(message), kInProgress, nullptr);
  --static_cast<ScriptedServer*>(data)->inProgress_;
}

ScriptedServer::Response ScriptedServer::answer(const Request& request) const {
  if (auto it = fixed_.find(request.path); it != fixed_.end()) return it->second;
  if (script_) return script_(request);
  return Response{404, R"({"error":"not found"})"};
}

void ScriptedServer::handle(SoupServer*, SoupServerMessage* message, const char* path,
                            GHashTable* query, gpointer data) {
  auto* self = static_cast<ScriptedServer*>(data);
  Request request;
  request.method = soup_server_message_get_method(message);
  request.path = path;
  if (const char* raw = g_uri_get_query(soup_server_message_get_uri(message))) {
    request.rawQuery = raw;
  }
  if (query) {
    GHashTableIter iter;
    gpointer key = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iter, query);
    while (g_hash_table_iter_next(&iter, &key, &value)) {
      request.query[static_cast<const char*>(key)] = static_cast<const char*>(value);
    }
  }
  self->requests_.push_back(request);
  // Marked so that only requests counted here are counted off when they end.
  g_object_set_data(G_OBJECT(message), kInProgress, self);
  // The counter is raised before the comparison: two overlapping requests take it to 1, then 2,
  // and the peak stays 2 after both have ended.
  self->mostInProgress_ = std::max(self->mostInProgress_, ++self->inProgress_);

  const Response response = self->answer(request);
  soup_server_message_set_status(message, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (!response.location.empty()) {
    soup_message_headers_replace(headers, "Location", response.location.c_str());
  }
  if (response.chunked) {
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_set_content_type(headers, response.contentType.c_str(), nullptr);
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    soup_message_body_append(body, SOUP_MEMORY_COPY, response.body.data(), response.body.size());
    soup_message_body_complete(body);
  } else if (!response.body.empty() || response.status != 204) {
    // Skipped only for a 204 with an empty body; another empty answer, such as a 200, still states
    // its content type.
    soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY,
                                     response.body.data(), response.body.size());
  }
  // `held` wins over `delay`. The reference keeps the paused message valid until releaseHeld(),
  // even if its client is gone by then.
  if (response.held) {
    soup_server_message_pause(message);
    self->held_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
  } else if (response.delay.count() > 0) {
    soup_server_message_pause(message);
    g_object_ref(message);
    // The timer owns the reference taken above and drops it when its source is destroyed. It knows
    // only the message, not the ScriptedServer.
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(response.delay.count()),
        [](gpointer held) -> gboolean {
          soup_server_message_unpause(SOUP_SERVER_MESSAGE(held));
          return G_SOURCE_REMOVE;
        },
        message, g_object_unref);
  }
}

}  // namespace testing_support
