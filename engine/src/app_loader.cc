#include "app_loader.h"

#include <dlfcn.h>

namespace ui_engine {

LoadedApp loadApp(const std::string& path) {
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

}  // namespace ui_engine
