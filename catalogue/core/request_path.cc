/*
 * Splits a raw URL path into decoded segments, and finds the regular file that segments name under
 * a directory. Any failure gives nullopt without a reason.
 */
#include "request_path.h"

#include <glib.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace crayonia::catalogue {

std::optional<std::vector<std::string>> decodePathSegments(std::string_view rawPath) {
  if (rawPath.empty() || rawPath.front() != '/') return std::nullopt;
  std::string_view rest = rawPath.substr(1);
  // One slash at the end is ignored, so "/a/b/" equals "/a/b"; "/a//b" is refused below for its
  // empty segment.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::vector<std::string> segments;
  if (rest.empty()) return segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = rest.find('/', start);
    // For the last segment `slash` is npos, and the length is still large enough for substr() to
    // take all the rest.
    const std::string encoded(rest.substr(start, slash - start));
    // Refusing "/" here is what stops "%2f" from making new segments.
    gchar* decoded = g_uri_unescape_string(encoded.c_str(), "/");
    if (!decoded) return std::nullopt;
    std::string segment = decoded;
    g_free(decoded);
    // Tested after decoding, so that "%2e%2e" is refused just as ".." is.
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find('\\') != std::string::npos || segment.find('\0') != std::string::npos ||
        !g_utf8_validate(segment.data(), static_cast<gssize>(segment.size()), nullptr)) {
      return std::nullopt;
    }
    segments.push_back(std::move(segment));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

std::optional<std::string> realPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

std::optional<std::string> fileInside(const std::string& directory,
                                      const std::vector<std::string>& segments) {
  if (segments.empty()) return std::nullopt;
  std::string joined = directory;
  for (const std::string& segment : segments) joined += "/" + segment;
  const std::optional<std::string> resolved = realPath(joined);
  if (!resolved) return std::nullopt;
  // `directory` must be a non-empty real path, since it is compared with a resolved one. The
  // closing slash keeps /data/cat from matching /data/cat2/x.png.
  const std::string prefix = directory.back() == '/' ? directory : directory + "/";
  if (resolved->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  struct stat status{};
  if (::stat(resolved->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return resolved;
}

}  // namespace crayonia::catalogue
