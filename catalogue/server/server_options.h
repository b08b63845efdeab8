// The server's command line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace crayonia::catalogue {

struct ServerOptions {
  std::string catalogue;
  std::string host = "127.0.0.1";
  int port = 8765;
  std::int64_t pageSize = 24;
  std::string root;  // "http://<host>:<port>/" unless given
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  std::size_t maxConnections = 1000;
};

// Nothing, after a message on standard error, when the command line is wrong; exits for --help.
std::optional<ServerOptions> parseServerOptions(int argc, char** argv);

// "http://<host>:<port>/", with an IPv6 host in brackets.
std::string defaultRoot(const std::string& host, int port);

}  // namespace crayonia::catalogue
