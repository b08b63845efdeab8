#include "net/json_body.h"

#include <algorithm>

namespace net {

// The parser keeps its own stack and sees each depth as it goes, so a deep body is refused
// before a tree of it is built.
nlohmann::json parseJsonBody(const std::string& text, const std::string& request) {
  bool tooDeep = false;
  nlohmann::json data = nlohmann::json::parse(
      text,
      [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep) {
    throw BodyError("The answer to " + request + " is nested deeper than " +
                    std::to_string(kMaxJsonDepth) + " levels");
  }
  if (data.is_discarded()) throw BodyError("The answer to " + request + " is not JSON");
  return data;
}

std::string bodyExcerpt(const std::string& body, std::size_t limit) {
  std::string excerpt;
  std::size_t end = std::min(limit, body.size());
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (end > 0 && end < body.size() && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) {
    --end;
  }
  excerpt.reserve(end + 3);
  for (std::size_t i = 0; i < end; ++i) {
    const char c = body[i];
    excerpt.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  if (end < body.size()) excerpt += "\u2026";
  return excerpt;
}

}  // namespace net
