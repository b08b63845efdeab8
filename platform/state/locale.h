// A locale as language, optional script and optional country.
#pragma once

#include <string>
#include <string_view>

namespace state {

struct Locale {
  std::string language;  // "en", "vi"
  std::string script;    // "Latn", often empty
  std::string country;   // "US", "VN", often empty

  // Reads "vi_VN", "vi-VN", "en_US.UTF-8", "sr_RS@latin", "zh-Hant-TW"; the encoding and
  // modifier are dropped. "C" and "POSIX" give an empty locale.
  static Locale parse(std::string_view text);

  // Language and country joined by "_" ("vi_VN"), or the language alone.
  std::string name() const;
  bool empty() const { return language.empty(); }
  bool operator==(const Locale&) const = default;
};

}  // namespace state
