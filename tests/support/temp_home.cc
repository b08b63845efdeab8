/*
 * Makes one temporary home per process, points the environment at it and registers its removal.
 * The path in home() is also the sign that this has been done: later calls return it unchanged.
 */
#include "temp_home.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {
namespace {

std::string& home() {
  static std::string path;
  return path;
}

void removeHome() {
  if (!home().empty()) {
    // The error code overload does not throw on a failed removal; an exception leaving an exit
    // handler would terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(home(), ignored);
  }
}

}  // namespace

std::string useTemporaryHome() {
  if (!home().empty()) return home();
  gchar* made = g_dir_make_tmp("crayonia-test-XXXXXX", nullptr);
  if (!made) throw std::runtime_error("Cannot make a temporary home");
  home() = made;
  g_free(made);
  // Registered after the string in home() was constructed, so at exit removeHome() runs before
  // that string is destroyed.
  std::atexit(removeHome);
  const std::string base = home();
  for (const char* sub : {"/data", "/cache", "/config", "/runtime"}) {
    g_mkdir_with_parents((base + sub).c_str(), 0700);
  }
  setenv("HOME", base.c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  // No session bus of the desktop: a test talks to nothing outside itself.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  return base;
}

std::string makeTemporaryDirectory(const std::string& prefix) {
  const std::string templ = useTemporaryHome() + "/" + prefix + "-XXXXXX";
  // g_mkdtemp() replaces the X's in place, so it works on a copy.
  std::string buffer = templ;
  if (!g_mkdtemp(buffer.data())) throw std::runtime_error("Cannot make " + templ);
  return buffer;
}

}  // namespace testing_support
