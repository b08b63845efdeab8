#include "server_options.h"

#include "command_line.h"

#include <glib.h>

#include <cstdio>
#include <memory>

namespace crayonia::catalogue {

std::string defaultRoot(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

std::optional<ServerOptions> parseServerOptions(int argc, char** argv) {
  OptionText catalogue;
  OptionText host;
  OptionText root;
  gint port = 8765;
  gint pageSize = 24;
  const GOptionEntry entries[] = {
      {"catalogue", 0, 0, G_OPTION_ARG_FILENAME, &catalogue.value,
       "The catalogue directory the builder wrote", "DIR"},
      {"host", 0, 0, G_OPTION_ARG_STRING, &host.value, "Address to listen on (127.0.0.1)", "HOST"},
      {"port", 0, 0, G_OPTION_ARG_INT, &port, "Port to listen on (8765)", "PORT"},
      {"page-size", 0, 0, G_OPTION_ARG_INT, &pageSize, "Records on one page of a list (24)", "N"},
      {"root", 0, 0, G_OPTION_ARG_STRING, &root.value,
       "Public address written into records (http://HOST:PORT/)", "URL"},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr}};
  OptionContext context(
      g_option_context_new("- answer the app's catalogue requests from a built catalogue"));
  g_option_context_add_main_entries(context.get(), entries, nullptr);
  GError* error = nullptr;
  if (!g_option_context_parse(context.get(), &argc, &argv, &error)) {
    std::fprintf(stderr, "crayonia-catalogue-server: %s\n", error->message);
    g_error_free(error);
    return std::nullopt;
  }
  const auto wrong = [](const char* message) {
    std::fprintf(stderr, "crayonia-catalogue-server: %s\n", message);
    return std::nullopt;
  };
  if (argc > 1) return wrong("unexpected words after the options (see --help)");
  ServerOptions options;
  if (!catalogue.get()) return wrong("--catalogue DIR is required");
  options.catalogue = *catalogue.get();
  if (host.get()) options.host = *host.get();
  if (port < 0 || port > 65535) return wrong("--port must be from 0 to 65535");
  options.port = port;
  if (pageSize < 1 || pageSize > 1000) return wrong("--page-size must be from 1 to 1000");
  options.pageSize = pageSize;
  if (root.get()) {
    options.root = *root.get();
    if (options.root.empty() || options.root.back() != '/') {
      return wrong("--root must end in a slash");
    }
  }
  return options;
}

}  // namespace crayonia::catalogue
