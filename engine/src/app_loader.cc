#include "app_loader.h"

#include <dlfcn.h>

namespace ui_engine {

LoadedApp loadApp(const std::string& path) {
  // Bound as GModule binds a local module, as the loading ahead has it: this then only finds
  // what that loaded.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return {nullptr, "The app library could not be loaded: " + std::string(reason ? reason : path)};
  }
  void* symbol = dlsym(handle, kAppEntrySymbol);
  if (!symbol) {
    dlclose(handle);
    return {nullptr,
            "The app library " + path + " has no entry routine " + std::string(kAppEntrySymbol)};
  }
  return {reinterpret_cast<AppEntry>(symbol), {}};
}

AppPreload::AppPreload(std::string path)
    : path_(std::move(path)), thread_(g_thread_new("app-loader", run, this)) {}

AppPreload::~AppPreload() {
  wait();
  if (module_) g_module_close(module_);
}

void AppPreload::wait() {
  if (!thread_) return;
  g_thread_join(thread_);
  thread_ = nullptr;
}

gpointer AppPreload::run(gpointer self) {
  auto* preload = static_cast<AppPreload*>(self);
  // Through GModule, whose lock is then held around the loading: libraries that open modules
  // from their constructors, while the loader's lock is held, would otherwise wait for a main
  // thread that holds GModule's lock and waits for the loader's.
  preload->module_ = g_module_open_full(preload->path_.c_str(), G_MODULE_BIND_LOCAL, nullptr);
  gpointer prepare = nullptr;
  if (preload->module_ && g_module_symbol(preload->module_, kAppPrepareSymbol, &prepare)) {
    reinterpret_cast<AppPrepare>(prepare)();
  }
  return nullptr;
}

}  // namespace ui_engine
