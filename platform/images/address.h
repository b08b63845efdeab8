// Which addresses pictures may come from, and their names in the disk cache.
#pragma once

#include <string>
#include <string_view>

namespace images {

// True for an absolute http or https address with a host; every other scheme (file, data,
// resource...), a bare path and text that is no address are refused before anything is read.
bool isWebAddress(std::string_view address);

// The SHA-256 of the address in lower-case hex: a file name that reveals nothing of it.
std::string cacheKey(std::string_view address);

}  // namespace images
