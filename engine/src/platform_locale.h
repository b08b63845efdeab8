// The user's locale for messages, read from the environment as desktop programs do.
#pragma once

#include <functional>
#include <string>

namespace ui_engine {

// "vi_VN", "fr_FR", "pt_BR", ... from LANGUAGE (its first entry, unless the locale is C),
// LC_ALL, LC_MESSAGES or LANG, in that order; the encoding and modifier are dropped.
// "en_US" when nothing is set or the locale is C or POSIX.
std::string platformLocale(const std::function<const char*(const char*)>& variable);

}  // namespace ui_engine
