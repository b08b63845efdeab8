// Reading the JSON of an answer's body, and quoting a body in a log line.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace net {

// A body that is not JSON, or JSON nested deeper than kMaxJsonDepth.
class BodyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deeper nesting than any answer of ours needs; deeper trees would take the stack of whoever
// walks them.
inline constexpr int kMaxJsonDepth = 512;

// The JSON of an answer's body; throws BodyError when it is not JSON or is nested deeper than
// kMaxJsonDepth. `request` names the request in the error ("GET https://...").
nlohmann::json parseJsonBody(const std::string& text, const std::string& request);

// The start of a body for a log line: at most `limit` bytes (never cutting a character in
// two), on one line.
std::string bodyExcerpt(const std::string& body, std::size_t limit = 1024);

}  // namespace net
