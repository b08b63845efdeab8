/*
 * Finds a locale's entry in a fixed table and builds the catalogue's address prefix from its path
 * segment.
 */
#include "locale_enum.h"

#include "app/common/app_config.h"

namespace crayonia {

const LocaleEnum::Value LocaleEnum::en{0, "en", {"en", "", "US"}, ""};
const LocaleEnum::Value LocaleEnum::vi{1, "vi", {"vi", "", "VN"}, "vi"};

const std::array<const LocaleEnum::Value*, 2>& LocaleEnum::values() {
  static const std::array<const Value*, 2> all = {&en, &vi};
  return all;
}

std::string plainBaseUrl() {
  // No slash is added after the root, so serverRoot() has to end in one.
  return AppConfig::serverRoot() + "api/v1/";
}

std::string LocaleEnum::getBaseUrlLocalization(const state::Locale& locale) {
  for (const Value* value : values()) {
    if (value->locale != locale) continue;
    // A match without a segment takes the plain address; joining it below would give two slashes
    // in a row.
    if (std::string(value->path).empty()) break;
    return AppConfig::serverRoot() + value->path + "/api/v1/";
  }
  return plainBaseUrl();
}

}  // namespace crayonia
