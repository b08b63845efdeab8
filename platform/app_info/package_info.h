// What the application knows of itself: its name, id and version, read from the file the
// build writes into the bundle's data directory.
#pragma once

#include "async/task.h"

#include <string>

namespace app_info {

struct PackageInfo {
  std::string appName;
  std::string applicationId;
  std::string version;

  // Reads "<data>/app_info.json" of the running app. Throws std::runtime_error when the file
  // is missing or lacks a version.
  static async::Task<PackageInfo> fromPlatform();
  // The same from a given file.
  static async::Task<PackageInfo> fromFile(std::string path);
};

}  // namespace app_info
