/*
 * Gives the screens their paths and offers the table that leads from a path to its view and
 * binding.
 */
#pragma once

#include "state/route.h"

#include <vector>

namespace crayonia {

class AppPages {
 public:
  // The application opens here: main() takes this path as its initial route. Like the others, it
  // is only a name until routes() has an entry for it.
  static constexpr const char* kHome = "/home";
  static constexpr const char* kBookDetail = "/book-detail";
  static constexpr const char* kDraftImage = "/draft-image";
  static constexpr const char* kNewestImage = "/newest-image";
  static constexpr const char* kPopularImage = "/popular-image";
  static constexpr const char* kColoringBook = "/coloring-book";
  static constexpr const char* kColoringBookDetail = "/coloring-book-detail";
  static constexpr const char* kSearch = "/search";
  static constexpr const char* kSetting = "/setting";
  static constexpr const char* kLanguage = "/language";

  // The route table, built on first use and never changed afterwards.
  static const std::vector<state::RouteEntry>& routes();
};

}  // namespace crayonia
