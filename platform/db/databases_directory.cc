/*
 * Joins the user's data directory, the application id and a fixed last part, copying GLib's buffer
 * before it is freed.
 */
#include "db/databases_directory.h"

#include <glib.h>

#include <memory>

namespace db {

std::string defaultDatabasesDirectory(const std::string& applicationId) {
  std::unique_ptr<gchar, decltype(&g_free)> path(
      g_build_filename(g_get_user_data_dir(), applicationId.c_str(), "databases", nullptr),
      &g_free);
  return path.get();
}

}  // namespace db
