/*
 * Turns the text of a page parameter into a number and works out which items of a list that page
 * covers. Callers check ok() before passing the number from parsePage() to slicePage(), because a
 * refused text leaves page at 0.
 */
#include "page_query.h"

#include <algorithm>
#include <charconv>

namespace crayonia::catalogue {

PageNumber parsePage(std::optional<std::string_view> text) {
  if (!text) return {};
  const std::string_view digits = *text;
  const bool onlyDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!onlyDigits) return {0, "page must be a positive whole number"};
  std::int64_t page = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
  if (error == std::errc::result_out_of_range) return {0, "page is too large"};
  // After the digit test it is zero, such as "0" or "00", that is still caught here.
  if (error != std::errc() || end != digits.data() + digits.size() || page < 1) {
    return {0, "page must be a positive whole number"};
  }
  return {page, {}};
}

PageSlice slicePage(std::size_t total, std::int64_t page, std::int64_t perPage) {
  PageSlice slice;
  slice.page = page;
  slice.perPage = perPage;
  slice.total = static_cast<std::int64_t>(total);
  // Rounds up, and needs perPage of at least 1: 50 items at 24 a page give (50 + 23) / 24 = 3
  // pages, the last being [48, 50).
  slice.totalPages = (slice.total + perPage - 1) / perPage;
  // Compared before multiplying, so that a huge page number cannot overflow.
  if (page - 1 < slice.totalPages) {
    slice.begin = static_cast<std::size_t>((page - 1) * perPage);
    slice.end = std::min(total, slice.begin + static_cast<std::size_t>(perPage));
  } else {
    slice.begin = slice.end = total;
  }
  return slice;
}

nlohmann::ordered_json paginationJson(const PageSlice& slice) {
  return {{"page", slice.page},
          {"per_page", slice.perPage},
          {"total", slice.total},
          {"total_pages", slice.totalPages}};
}

}  // namespace crayonia::catalogue
