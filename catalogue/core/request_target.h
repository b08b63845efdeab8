// A request target ("/path?query" as it came on the wire) taken apart into what the catalogue
// answers from, or the reason it cannot be answered. Bytes in, no HTTP library, so that it can be
// fed anything.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace crayonia::catalogue {

using Query = std::map<std::string, std::string>;

struct RequestTarget {
  std::vector<std::string> segments;  // the path's decoded segments
  Query query;                        // decoded names and values
};

struct TargetError {
  unsigned status = 400;
  std::string message;
};

// The path is split as decodePathSegments() does; a path it refuses is 404. The query is form
// encoded ("+" for a space); a pair without "=" is ignored and of repeated names the last
// counts. Bad percent-encoding or a NUL anywhere in the query is 400: text is cut at a NUL
// further on, so "q=%00cat" would otherwise ask for the empty text.
std::variant<RequestTarget, TargetError> parseRequestTarget(std::string_view target);

}  // namespace crayonia::catalogue
