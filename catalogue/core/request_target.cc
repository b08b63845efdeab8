/*
 * Turns a raw request target into decoded path segments and a query map, or an error carrying an
 * HTTP status. The path goes to decodePathSegments() first, so a refused path gives 404 whatever
 * its query holds. Each query pair is cut out of the raw text and only then decoded, so "%26" and
 * "%3D" stay data instead of acting as separators.
 */
#include "request_target.h"

#include "request_path.h"

#include <optional>

namespace crayonia::catalogue {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> formDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] != '%') {
      decoded += text[i];
    } else {
      // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it, while
      // "%41" passes and gives 4 * 16 + 1 = 65, "A".
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return decoded;
}

}  // namespace

std::variant<RequestTarget, TargetError> parseRequestTarget(std::string_view target) {
  const std::size_t mark = target.find('?');
  const std::optional<std::vector<std::string>> segments =
      decodePathSegments(target.substr(0, mark));
  if (!segments) return TargetError{404, "not found"};

  RequestTarget parsed{*segments, {}};
  if (mark == std::string_view::npos) return parsed;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c".
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    std::optional<std::string> name = formDecode(pair.substr(0, equals));
    std::optional<std::string> value = formDecode(pair.substr(equals + 1));
    if (!name || !value) return TargetError{400, "the query has bad percent-encoding"};
    if (name->find('\0') != std::string::npos || value->find('\0') != std::string::npos) {
      return TargetError{400, "the query holds a NUL character"};
    }
    parsed.query.insert_or_assign(std::move(*name), std::move(*value));
  }
  return parsed;
}

}  // namespace crayonia::catalogue
