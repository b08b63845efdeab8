#include "app_config.h"

#include "crayonia_config.h"

#include <utility>

namespace crayonia {

std::string& AppConfig::root() {
  static std::string value = CRAYONIA_SERVER_ROOT;
  return value;
}

const std::string& AppConfig::serverRoot() {
  return root();
}

AppConfig::ScopedServerRoot::ScopedServerRoot(std::string root)
    : previous_(std::exchange(AppConfig::root(), std::move(root))) {}

AppConfig::ScopedServerRoot::~ScopedServerRoot() {
  AppConfig::root() = std::move(previous_);
}

std::string& AppConfig::background() {
  static std::string value = CRAYONIA_BACKGROUND_URL;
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
