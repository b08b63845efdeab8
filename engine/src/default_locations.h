// Where the engine finds the app library and its data when the runner does not say.
#pragma once

#include <string>

namespace ui_engine {

// The directory of the running executable, from /proc/self/exe; empty if unreadable.
std::string executableDirectory();

// The parts of an application laid out around its executable.
struct Layout {
  std::string appLibrary;  // the library the engine loads
  std::string data;        // the app's assets and information
  std::string icons;       // a folder of icon themes ("hicolor/...") for the desktop
};

// A bundle has lib/libapp.so and data/ beside the executable. An installed tree follows the
// file-system hierarchy: bin/<program>, lib/<package>/libapp.so, share/<package>/ and
// share/icons/. The bundle is assumed unless only the installed tree's library is there.
Layout defaultLayout(const std::string& executableDirectory, const std::string& package);

}  // namespace ui_engine
