// Loads the app library and finds its entry routine.
#pragma once

#include "ui_engine/host.h"

#include <gmodule.h>

#include <string>

namespace ui_engine {

struct LoadedApp {
  AppEntry entry = nullptr;  // null on failure
  std::string error;         // why loading failed, for the user and the log
};

// The library stays loaded for the rest of the process: its static objects may be in use
// until exit.
LoadedApp loadApp(const std::string& path);

// Loads an app library on a thread of its own while the caller goes on, and runs its prepare
// routine there, so that both overlap the toolkit's start. Once wait() returns, loadApp of the
// same path finds the library loaded; one that cannot be loaded is reported by loadApp as
// without the loading ahead.
class AppPreload {
 public:
  explicit AppPreload(std::string path);
  AppPreload(const AppPreload&) = delete;
  AppPreload& operator=(const AppPreload&) = delete;
  // Waits for the thread and gives back its reference to the library.
  ~AppPreload();

  void wait();

 private:
  static gpointer run(gpointer self);

  std::string path_;
  GModule* module_ = nullptr;  // written by the thread, read once it is joined
  GThread* thread_ = nullptr;
};

}  // namespace ui_engine
