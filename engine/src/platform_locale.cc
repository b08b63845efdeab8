/*
 * Picks the message locale from variables read through the given function. The views borrow that
 * function's strings, which must stay valid until the result is copied.
 */
#include "platform_locale.h"

#include <string_view>

namespace ui_engine {
namespace {

std::string_view first(const char* value) {
  return value ? std::string_view(value) : "";
}

bool isPlain(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  return locale.empty() || locale == "C" || locale == "POSIX";
}

}  // namespace

std::string platformLocale(const std::function<const char*(const char*)>& variable) {
  std::string_view messages;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    messages = first(variable(name));
    // An empty variable counts as unset and falls through to the next.
    if (!messages.empty()) break;
  }
  if (isPlain(messages)) return "en_US";
  // LANGUAGE is a priority list ("vi:en") that gettext honours only outside the C locale.
  std::string_view language = first(variable("LANGUAGE"));
  language = language.substr(0, language.find(':'));
  // LANG=en_US.UTF-8 with LANGUAGE=vi:en gives "vi"; LANGUAGE=C leaves "en_US".
  std::string_view chosen = isPlain(language) ? messages : language;
  return std::string(chosen.substr(0, chosen.find_first_of(".@")));
}

}  // namespace ui_engine
