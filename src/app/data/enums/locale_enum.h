#pragma once

#include "state/locale.h"

#include <array>
#include <string>

namespace crayonia {

// The supported locales and the path segment each adds to the catalogue's address.
class LocaleEnum {
 public:
  struct Value {
    int index;
    const char* name;
    state::Locale locale;
    const char* path;
  };

  static const Value en;
  static const Value vi;
  static const std::array<const Value*, 2>& values();

  // The address prefix for language-dependent catalogue requests: the server root, the
  // locale's path segment and "/api/v1/"; the plain base address when no value matches
  // `locale` or its segment is empty.
  static std::string getBaseUrlLocalization(const state::Locale& locale);
};

// The server root followed by "api/v1/".
std::string plainBaseUrl();

}  // namespace crayonia
