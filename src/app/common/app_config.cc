#include "app_config.h"

#include "crayonia_config.h"

namespace crayonia {

const std::string& AppConfig::serverRoot() {
  static const std::string root = CRAYONIA_SERVER_ROOT;
  return root;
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
