// An app library whose constructor opens a module, as libsoup's does, at a moment a test
// chooses: it marks that it has started (MODULE_APP_STARTED, a file it makes), waits for the
// test to say go (MODULE_APP_GO, a file), then opens the program's own module. A test has
// another thread open a module in between.
#include "ui_engine/host.h"

#include <fcntl.h>
#include <gmodule.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

__attribute__((constructor)) void openAModuleWhileLoading() {
  const char* started = g_getenv("MODULE_APP_STARTED");
  const char* go = g_getenv("MODULE_APP_GO");
  if (!started || !go) return;
  close(open(started, O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (access(go, F_OK) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Long enough for the other thread to be inside its own opening by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (GModule* self = g_module_open(nullptr, G_MODULE_BIND_LOCAL)) g_module_close(self);
}

void start(ui_engine::Host* host) {
  host->setRoot(gtk_label_new("loaded"));
}

}  // namespace

UI_ENGINE_APP_ENTRY(start)
