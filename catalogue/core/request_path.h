// Request paths as the server routes them, and files a path may name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crayonia::catalogue {

// Splits a path as it came on the wire ("/previews/12.png", still percent-encoded) into its
// decoded segments. Nothing at all for a path that could step out of where it points: a "." or
// ".." segment, an encoded "/" or NUL, a backslash, an empty segment inside, bad encoding,
// or no leading "/". A single trailing "/" is ignored.
std::optional<std::vector<std::string>> decodePathSegments(std::string_view rawPath);

// The real path of the regular file that `segments` name under `directory`, which must itself
// be a real path (no symbolic links in it). Nothing if it does not exist, is no regular file,
// or lies outside `directory` once symbolic links are followed.
std::optional<std::string> fileInside(const std::string& directory,
                                      const std::vector<std::string>& segments);

// The real path of `path`, or nothing if it does not exist.
std::optional<std::string> realPath(const std::string& path);

}  // namespace crayonia::catalogue
