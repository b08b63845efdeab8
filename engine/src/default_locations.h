// Where the engine finds the app library and its data when the runner does not say.
#pragma once

#include <string>

namespace ui_engine {

// The directory of the running executable, from /proc/self/exe; empty if unreadable.
std::string executableDirectory();
std::string defaultAppLibraryPath(const std::string& bundleDirectory);
std::string defaultDataPath(const std::string& bundleDirectory);

}  // namespace ui_engine
