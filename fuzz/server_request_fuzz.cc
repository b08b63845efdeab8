// A request target as the stand-in catalogue server takes it apart: the path's segments, the
// query, and the page number it asks for.
#include "page_query.h"
#include "request_target.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crayonia::catalogue;
  const std::string_view target(reinterpret_cast<const char*>(data), size);
  const auto parsed = parseRequestTarget(target);
  if (const auto* error = std::get_if<TargetError>(&parsed)) {
    if (error->status != 400 && error->status != 404) __builtin_trap();
    return 0;
  }
  const RequestTarget& request = std::get<RequestTarget>(parsed);
  // No segment can lead out of where a path points, and no text is cut short by a NUL.
  for (const std::string& segment : request.segments) {
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      __builtin_trap();
    }
  }
  for (const auto& [name, value] : request.query) {
    if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
      __builtin_trap();
    }
  }
  auto page = request.query.find("page");
  const PageNumber number = parsePage(
      page == request.query.end() ? std::nullopt : std::optional<std::string_view>(page->second));
  if (number.ok()) {
    if (number.page < 1) __builtin_trap();
    const PageSlice slice = slicePage(1000, number.page, 20);
    if (slice.begin > slice.end || slice.end > 1000) __builtin_trap();
  }
  return 0;
}
