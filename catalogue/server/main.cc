// crayonia-catalogue-server --catalogue DIR [--host H] [--port P] [--page-size N] [--root URL]
//                           [--timeout SECONDS] [--max-connections N]
// Answers the app's catalogue requests from a directory the builder wrote, until SIGINT or
// SIGTERM.
#include "catalogue_api.h"
#include "catalogue_index.h"
#include "catalogue_model.h"
#include "http_server.h"
#include "request_path.h"
#include "server_options.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace crayonia::catalogue;

struct LoopDeleter {
  void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

gboolean quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "crayonia-catalogue-server: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<ServerOptions> options = parseServerOptions(argc, argv);
  if (!options) return 2;

  const std::optional<std::string> directory = realPath(options->catalogue);
  if (!directory) return fail(options->catalogue + " does not exist");
  std::unique_ptr<CatalogueModel> model;
  try {
    model = std::make_unique<CatalogueModel>(loadCatalogue(*directory));
  } catch (const IndexError& error) {
    return fail("cannot serve " + options->catalogue + ": " + error.what());
  }

  // Before listening: a client may connect, and a signal come, as soon as the port is open.
  std::unique_ptr<GMainLoop, LoopDeleter> loop(g_main_loop_new(nullptr, FALSE));
  const guint interrupt = g_unix_signal_add(SIGINT, quit, loop.get());
  const guint terminate = g_unix_signal_add(SIGTERM, quit, loop.get());
  HttpServer server({options->timeout, options->maxConnections});
  try {
    server.listen(options->host, options->port);
  } catch (const std::runtime_error& error) {
    return fail(error.what());
  }
  // With port 0 the default root is only known now.
  const std::string address = defaultRoot(options->host, server.port());
  const CatalogueApi api(
      *model, {*directory, options->root.empty() ? address : options->root, options->pageSize});
  server.serve(api);

  std::printf("Catalogue of %zu pictures and %zu books at %s\n", model->pictureCount(),
              model->bookCount(), address.c_str());
  std::fflush(stdout);
  g_main_loop_run(loop.get());
  g_source_remove(interrupt);
  g_source_remove(terminate);
  return 0;
}
