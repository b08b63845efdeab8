/*
 * Chooses the tests' locale through environment variables, and swaps the numeric locale for one
 * scope.
 */
#include "locale_data.h"

#include <clocale>
#include <cstdlib>

namespace testing_support {

void useVietnameseLocaleData() {
  setenv("LOCPATH", TEST_LOCALES, 1);
  setenv("LANG", "vi_VN.UTF-8", 1);
  // These outrank LANG, so one left set would win over Vietnamese.
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LC_CTYPE"}) unsetenv(name);
}

// Kept as a copy, since a later setlocale may overwrite the returned text.
NumericLocale::NumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
  active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
}

NumericLocale::~NumericLocale() {
  std::setlocale(LC_NUMERIC, previous_.c_str());
}

}  // namespace testing_support
