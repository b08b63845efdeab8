/*
 * Works out the server root and the background address at first use and keeps each in a
 * function-local static, so the environment variable is read at most once. The scoped classes swap
 * the stored value and put the old one back when they end. The background is derived from the root
 * of that moment: replacing the root later does not move a background already worked out.
 */
#include "app_config.h"

#include "crayonia_config.h"
#include "net/reachability.h"

#include <glib.h>

#include <cstdlib>
#include <utility>

namespace crayonia {
namespace {

constexpr const char* kRootVariable = "CRAYONIA_SERVER_ROOT";

// The root the environment names, when it may be used; else the built-in one.
std::string startingRoot() {
  const char* named = std::getenv(kRootVariable);
  if (!named) return CRAYONIA_SERVER_ROOT;
  if (std::optional<std::string> root = AppConfig::acceptedRoot(named)) return *root;
  g_warning(
      "%s=%s is not an https:// address, nor http:// on a loopback host, ending in a "
      "slash; using %s",
      kRootVariable, named, CRAYONIA_SERVER_ROOT);
  return CRAYONIA_SERVER_ROOT;
}

// A background on the built-in server moves along with the root.
std::string startingBackground() {
  const std::string builtIn = CRAYONIA_BACKGROUND_URL;
  const std::string builtInRoot = CRAYONIA_SERVER_ROOT;
  const std::string& root = AppConfig::serverRoot();
  // Only the prefix is exchanged: with built-in root `R/` and background `R/img/b.png`, a root
  // `S/` gives `S/img/b.png`. A background outside the built-in root stays as it is.
  if (root == builtInRoot || builtIn.rfind(builtInRoot, 0) != 0) return builtIn;
  return root + builtIn.substr(builtInRoot.size());
}

}  // namespace

std::optional<std::string> AppConfig::acceptedRoot(const std::string& candidate) {
  // privacyPolicyUrl appends its path without adding a separator, so the root has to bring the
  // slash.
  if (candidate.empty() || candidate.back() != '/') return std::nullopt;
  GUri* uri = g_uri_parse(candidate.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::nullopt;
  const std::string scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const bool plain = g_uri_get_query(uri) == nullptr && g_uri_get_fragment(uri) == nullptr &&
                     g_uri_get_userinfo(uri) == nullptr && host && *host;
  const bool accepted =
      plain && (scheme == "https" || (scheme == "http" && net::isLoopbackHost(host)));
  // `host` points into `uri`, so the release waits until the checks are done.
  g_uri_unref(uri);
  if (!accepted) return std::nullopt;
  return candidate;
}

std::string& AppConfig::root() {
  static std::string value = startingRoot();
  return value;
}

const std::string& AppConfig::serverRoot() {
  return root();
}

// root() works out the starting value first if nothing has asked for it yet, so previous_ holds a
// real root to restore. Nested scopes must end in reverse order, or an outer value comes back too
// early.
AppConfig::ScopedServerRoot::ScopedServerRoot(std::string root)
    : previous_(std::exchange(AppConfig::root(), std::move(root))) {}

AppConfig::ScopedServerRoot::~ScopedServerRoot() {
  AppConfig::root() = std::move(previous_);
}

std::string& AppConfig::background() {
  static std::string value = startingBackground();
  return value;
}

const std::string& AppConfig::backgroundUrl() {
  return background();
}

AppConfig::ScopedBackgroundUrl::ScopedBackgroundUrl(std::string address)
    : previous_(std::exchange(AppConfig::background(), std::move(address))) {}

AppConfig::ScopedBackgroundUrl::~ScopedBackgroundUrl() {
  AppConfig::background() = std::move(previous_);
}

std::string AppConfig::privacyPolicyUrl() {
  return serverRoot() + CRAYONIA_PRIVACY_PATH;
}

const char* AppConfig::serviceName() {
  return CRAYONIA_SERVICE_NAME;
}

const char* AppConfig::version() {
  return CRAYONIA_VERSION;
}

}  // namespace crayonia
