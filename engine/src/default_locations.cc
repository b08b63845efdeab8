#include "default_locations.h"

#include <glib.h>

namespace ui_engine {

std::string executableDirectory() {
  gchar* target = g_file_read_link("/proc/self/exe", nullptr);
  if (!target) return {};
  gchar* directory = g_path_get_dirname(target);
  std::string result = directory;
  g_free(directory);
  g_free(target);
  return result;
}

std::string defaultAppLibraryPath(const std::string& bundleDirectory) {
  return bundleDirectory + "/lib/libapp.so";
}

std::string defaultDataPath(const std::string& bundleDirectory) {
  return bundleDirectory + "/data";
}

}  // namespace ui_engine
