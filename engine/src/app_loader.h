// Loads the app library and finds its entry routine.
#pragma once

#include "ui_engine/host.h"

#include <string>

namespace ui_engine {

struct LoadedApp {
  AppEntry entry = nullptr;  // null on failure
  std::string error;         // why loading failed, for the user and the log
};

// The library stays loaded for the rest of the process: its static objects may be in use
// until exit.
LoadedApp loadApp(const std::string& path);

}  // namespace ui_engine
