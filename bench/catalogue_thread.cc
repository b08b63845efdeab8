/*
 * Runs a scripted server under a GLib main loop on its own thread; the constructor waits for the
 * root, so loop_ is set before the destructor can quit it.
 */
#include "catalogue_thread.h"

#include <future>

namespace bench {

CatalogueThread::CatalogueThread(std::function<void(testing_support::ScriptedServer&)> setUp) {
  std::promise<std::string> ready;
  auto root = ready.get_future();
  thread_ = std::thread([this, &setUp, &ready] {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    {
      // Scoped so that the server goes before its context does.
      testing_support::ScriptedServer server;
      setUp(server);
      ready.set_value(server.root());
      g_main_loop_run(loop_);
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  });
  root_ = root.get();
}

CatalogueThread::~CatalogueThread() {
  g_main_loop_quit(loop_);
  thread_.join();
}

}  // namespace bench
