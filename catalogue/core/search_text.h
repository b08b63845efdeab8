// Text as a search compares it: lower case, without diacritics, spaces collapsed, so that
// "dong vat" finds "Động vật".
#pragma once

#include <string>
#include <string_view>

namespace crayonia::catalogue {

// Folds UTF-8 `text` (invalid bytes are replaced first) to its search form.
std::string searchForm(std::string_view text);

// Whether `name` contains `query`, both already in search form; an empty query matches all.
inline bool searchMatches(std::string_view name, std::string_view query) {
  return name.find(query) != std::string_view::npos;
}

}  // namespace crayonia::catalogue
