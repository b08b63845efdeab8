/*
 * Splits a locale string at "_" or "-" and assigns the parts by position and length.
 */
#include "state/locale.h"

#include <cctype>
#include <vector>

namespace state {

Locale Locale::parse(std::string_view text) {
  text = text.substr(0, text.find_first_of(".@"));
  if (text == "C" || text == "POSIX") return {};
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '_' || c == '-') {
      parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  // Pushed even when empty, so parts[0] exists for an empty text.
  parts.push_back(std::move(part));

  Locale locale;
  locale.language = parts[0];
  for (char& c : locale.language)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Four characters mean a script only before any country: "zh-Hant-TW" gives "Hant" and "TW",
    // and parts after the country are dropped.
    if (parts[i].size() == 4 && locale.script.empty() && locale.country.empty()) {
      locale.script = parts[i];
    } else if (locale.country.empty()) {
      locale.country = parts[i];
      for (char& c : locale.country) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
  }
  return locale;
}

// Leaves the script out: "zh-Hant-TW" becomes "zh_TW".
std::string Locale::name() const {
  return country.empty() ? language : language + "_" + country;
}

}  // namespace state
