/*
 * Reads the command line into ServerOptions, or prints the reason to stderr and returns nothing.
 * GLib parses the words into local variables, which are then checked one by one and copied over.
 * Options left out keep the defaults set in the locals or in ServerOptions itself.
 */
#include "server_options.h"

#include "command_line.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace crayonia::catalogue {
namespace {

// Seconds written with a decimal point whatever the locale ("0.5"); nothing unless from a
// millisecond to a day.
std::optional<std::chrono::milliseconds> parseSeconds(const std::string& text) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The whole text must be used up, so "5s" is refused. The finiteness test is needed for "nan",
  // which from_chars accepts and which would pass both range comparisons.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
      seconds < 0.001 || seconds > 86400) {
    return std::nullopt;
  }
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace

std::string defaultRoot(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

std::optional<ServerOptions> parseServerOptions(int argc, char** argv) {
  OptionText catalogue;
  OptionText host;
  OptionText root;
  OptionText timeout;
  gint port = 8765;
  gint pageSize = 24;
  gint maxConnections = 1000;
  // The entries point at the locals above, which GLib overwrites only for options that are given.
  const GOptionEntry entries[] = {
      {"catalogue", 0, 0, G_OPTION_ARG_FILENAME, &catalogue.value,
       "The catalogue directory the builder wrote", "DIR"},
      {"host", 0, 0, G_OPTION_ARG_STRING, &host.value, "Address to listen on (127.0.0.1)", "HOST"},
      {"port", 0, 0, G_OPTION_ARG_INT, &port, "Port to listen on (8765)", "PORT"},
      {"page-size", 0, 0, G_OPTION_ARG_INT, &pageSize, "Records on one page of a list (24)", "N"},
      {"root", 0, 0, G_OPTION_ARG_STRING, &root.value,
       "Public address written into records (http://HOST:PORT/)", "URL"},
      {"timeout", 0, 0, G_OPTION_ARG_STRING, &timeout.value,
       "Seconds a client has to send its request, and to take its answer (30)", "SECONDS"},
      {"max-connections", 0, 0, G_OPTION_ARG_INT, &maxConnections,
       "Connections held at once; more wait their turn (1000)", "N"},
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
  // Parsing takes the recognised options out of argv, so only the program name should be left.
  if (argc > 1) return wrong("unexpected words after the options (see --help)");
  ServerOptions options;
  if (!catalogue.get()) return wrong("--catalogue DIR is required");
  options.catalogue = *catalogue.get();
  if (host.get()) options.host = *host.get();
  // Port 0 is allowed: the system then picks a free one, which main() asks the server for before
  // building the default root.
  if (port < 0 || port > 65535) return wrong("--port must be from 0 to 65535");
  options.port = port;
  if (pageSize < 1 || pageSize > 1000) return wrong("--page-size must be from 1 to 1000");
  options.pageSize = pageSize;
  if (timeout.get()) {
    const std::optional<std::chrono::milliseconds> parsed = parseSeconds(*timeout.get());
    if (!parsed) return wrong("--timeout must be a number of seconds from 0.001 to 86400");
    options.timeout = *parsed;
  }
  // Checked while still signed, since a negative number cast to std::size_t would become an
  // enormous limit.
  if (maxConnections < 1 || maxConnections > 1000000) {
    return wrong("--max-connections must be from 1 to 1000000");
  }
  options.maxConnections = static_cast<std::size_t>(maxConnections);
  if (root.get()) {
    options.root = *root.get();
    // An explicit empty root is refused here because main() reads an empty one as "not given".
    // Testing empty() first also keeps back() from being called on an empty string.
    if (options.root.empty() || options.root.back() != '/') {
      return wrong("--root must end in a slash");
    }
  }
  return options;
}

}  // namespace crayonia::catalogue
