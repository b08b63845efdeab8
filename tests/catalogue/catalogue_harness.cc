/*
 * Runs the builder and the server as child processes and speaks plain HTTP/1.1 to the server over
 * GIO sockets. A RunningServer takes its port from freePort, starts the process on it and returns
 * from its constructor only once a connection has succeeded, so a request can follow at once. A
 * request writes the target into the request line unchanged, reads until the server closes the
 * connection and hands the raw bytes to parseReply, which undoes chunking. Failures to connect,
 * read or parse become std::runtime_error.
 */
#include "catalogue_harness.h"

#include "main_loop.h"
#include "temp_home.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace catalogue_testing {
namespace {

using namespace std::chrono_literals;

// Applies to the blocking socket operations of a connection, so that a silent server ends in an
// error instead of hanging the test run.
constexpr guint kSocketTimeoutSeconds = 10;

// The caller owns the connection and, when the result is null, the error. `error` may itself be
// null when the reason does not matter, as in waitUntilListening.
GSocketConnection* connectTo(int port, GError** error) {
  GSocketClient* client = g_socket_client_new();
  g_socket_client_set_timeout(client, kSocketTimeoutSeconds);
  GSocketConnection* connection = g_socket_client_connect_to_host(
      client, "127.0.0.1", static_cast<guint16>(port), nullptr, error);
  g_object_unref(client);
  return connection;
}

std::string lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 0x7f would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Joins the data of a chunked body. In "3\r\nabc\r\n0\r\n\r\n" the first size line ends at 1,
// three bytes are copied from 3, and `at` moves to 1 + 2 + 3 + 2 = 8, where the size 0 ends the
// loop.
std::string unchunk(const std::string& body) {
  std::string plain;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t lineEnd = body.find("\r\n", at);
    if (lineEnd == std::string::npos) break;
    const std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
    if (size == 0) break;
    plain += body.substr(lineEnd + 2, size);
    at = lineEnd + 2 + size + 2;
  }
  return plain;
}

}  // namespace

std::string fixture(const std::string& name) {
  return std::string(CATALOGUE_FIXTURES) + "/" + name;
}

int runBuilder(const std::vector<std::string>& arguments, std::string* errors) {
  std::vector<std::string> argv{CATALOGUE_BUILDER};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing_support::Process builder(argv);
  if (!builder.waitForExit(120s)) throw std::runtime_error("the builder did not finish in time");
  if (errors) *errors = builder.errorOutput();
  return builder.exitStatus();
}

std::string buildFixtureCatalogue() {
  const std::string out = testing_support::makeTemporaryDirectory("catalogue");
  std::string errors;
  if (runBuilder({"--source", fixture("clip_art"), "--out", out, "--jobs", "2"}, &errors) != 0) {
    throw std::runtime_error("the builder failed: " + errors);
  }
  return out;
}

// Binding to port 0 makes the kernel pick an unused port. Its number is read back, and the socket
// is closed so that the server can bind the port itself.
int freePort() {
  GError* error = nullptr;
  GSocket* socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  if (!socket) throw std::runtime_error(error->message);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  const gboolean bound = g_socket_bind(socket, any, FALSE, &error);
  g_object_unref(any);
  if (!bound) {
    g_object_unref(socket);
    throw std::runtime_error(error->message);
  }
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
  g_object_unref(local);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

std::string Reply::contentType() const {
  const auto it = headers.find("content-type");
  return it == headers.end() ? "" : it->second;
}

Reply parseReply(const std::string& raw, const std::string& target) {
  Reply reply;
  const std::size_t headEnd = raw.find("\r\n\r\n");
  if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) {
    throw std::runtime_error("not an HTTP answer to " + target + ": " + raw.substr(0, 80));
  }
  reply.status = static_cast<unsigned>(std::stoul(raw.substr(9, 3)));
  // The last header's line break is the one at `headEnd`, so `line` then becomes `headEnd` + 2 and
  // the loop ends. An answer without headers starts there and skips the loop.
  std::size_t line = raw.find("\r\n") + 2;
  while (line < headEnd) {
    const std::size_t end = raw.find("\r\n", line);
    const std::string header = raw.substr(line, end - line);
    const std::size_t colon = header.find(':');
    if (colon != std::string::npos) {
      const std::size_t value = header.find_first_not_of(' ', colon + 1);
      // Lower-case names let callers look headers up however the server spells them. A repeated
      // header keeps its last value.
      reply.headers[lower(header.substr(0, colon))] =
          value == std::string::npos ? "" : header.substr(value);
    }
    line = end + 2;
  }
  reply.body = raw.substr(headEnd + 4);
  // The lookup adds an empty entry when the header is absent, so every parsed reply has a
  // "transfer-encoding" key.
  if (lower(reply.headers["transfer-encoding"]) == "chunked") reply.body = unchunk(reply.body);
  return reply;
}

Reply request(int port, const std::string& target, const std::string& method) {
  GError* error = nullptr;
  GSocketConnection* connection = connectTo(port, &error);
  if (!connection) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot connect: " + reason);
  }
  // "Connection: close" is what ends the read loop below: a read gives 0 only when the server
  // closes its side.
  const std::string head = method + " " + target +
                           " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nConnection: close\r\n\r\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string raw;
  if (g_output_stream_write_all(out, head.data(), head.size(), nullptr, nullptr, &error)) {
    char buffer[16384];
    gssize got = 0;
    while ((got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, &error)) > 0) {
      raw.append(buffer, static_cast<std::size_t>(got));
    }
  }
  g_object_unref(connection);
  // Set by a failed write as well as by a failed read, so an answer cut off by an error is not
  // parsed.
  if (error) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("no answer to " + target + ": " + reason);
  }

  return parseReply(raw, target);
}

bool waitUntilListening(int port, testing_support::Process& process) {
  return testing_support::runUntil(
             [&] {
               // A process that has exited ends the wait early, and the check after runUntil turns
               // that into false, so a server that fails at start does not cost the full 20
               // seconds.
               if (process.exited()) return true;
               GSocketConnection* connection = connectTo(port, nullptr);
               if (!connection) return false;
               g_object_unref(connection);
               return true;
             },
             20s) &&
         !process.exited();
}

RunningServer::RunningServer(const std::string& catalogue, std::vector<std::string> extra)
    : port_(freePort()) {
  std::vector<std::string> argv{CATALOGUE_SERVER, "--catalogue", catalogue, "--port",
                                std::to_string(port_)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  process_ = std::make_unique<testing_support::Process>(argv);
  if (!waitUntilListening(port_, *process_)) {
    // Lets a process that is already ending finish before its standard error goes into the
    // message.
    process_->waitForExit(5s);
    throw std::runtime_error("the server did not start: " + process_->errorOutput());
  }
}

std::string RunningServer::root() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace catalogue_testing
