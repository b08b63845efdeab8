#include "state/toolkit_language.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace state {

void useToolkitLanguage(const std::string& language) {
  if (language.empty()) return;
  // The toolkit's catalogues are looked up through LANGUAGE, which gettext reads at every
  // lookup, though only outside the C locale. A language without a catalogue ("en") gives the
  // untranslated texts, which are English.
  setenv("LANGUAGE", language.c_str(), 1);
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  std::string messages = current ? current : "C";
  if (messages == "C" || messages == "POSIX") messages = "C.UTF-8";
  // gettext keeps what it found until the message locale changes.
  std::setlocale(LC_MESSAGES, "C");
  std::setlocale(LC_MESSAGES, messages.c_str());
}

}  // namespace state
