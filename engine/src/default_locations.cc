/*
 * Finds the running program's folder and picks one of two directory layouts by testing which app
 * library exists on disk.
 */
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

Layout defaultLayout(const std::string& executableDirectory, const std::string& package) {
  const std::string& here = executableDirectory;
  Layout bundle{here + "/lib/libapp.so", here + "/data", here + "/data/icons"};
  // For /opt/x/bin the prefix is /opt/x, so package demo gives /opt/x/lib/demo/libapp.so.
  gchar* parent = g_path_get_dirname(here.c_str());
  const std::string prefix = parent;
  g_free(parent);
  Layout installed{prefix + "/lib/" + package + "/libapp.so", prefix + "/share/" + package,
                   prefix + "/share/icons"};
  const auto exists = [](const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
  };
  // The bundle also wins when neither library exists, so the returned paths may name absent files.
  if (!exists(bundle.appLibrary) && exists(installed.appLibrary)) return installed;
  return bundle;
}

}  // namespace ui_engine
