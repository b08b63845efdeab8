// The page a list request asks for, and the slice of a list that page holds.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crayonia::catalogue {

struct PageNumber {
  std::int64_t page = 1;
  std::string error;  // empty when `page` is good
  bool ok() const { return error.empty(); }
};

// No text means page 1; otherwise only a positive whole number in decimal digits will do.
PageNumber parsePage(std::optional<std::string_view> text);

struct PageSlice {
  std::int64_t page = 1;
  std::int64_t perPage = 1;
  std::int64_t total = 0;
  std::int64_t totalPages = 0;
  std::size_t begin = 0;  // the page's items are [begin, end) of the whole list
  std::size_t end = 0;
};

// A page past the last is empty, not an error.
PageSlice slicePage(std::size_t total, std::int64_t page, std::int64_t perPage);

// {"page", "per_page", "total", "total_pages"}
nlohmann::ordered_json paginationJson(const PageSlice& slice);

}  // namespace crayonia::catalogue
