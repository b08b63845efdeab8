// Pictures and books as the app receives them: id, name, image_url, coloring_url, created_at,
// updated_at, in that order.
#pragma once

#include "catalogue_index.h"

#include <nlohmann/json.hpp>

#include <string>

namespace crayonia::catalogue {

enum class Language { kEnglish, kVietnamese };

// `root` is the public address the files are under, ending in "/".
nlohmann::ordered_json pictureRecord(const Picture& picture, const std::string& root,
                                     Language language);

// A book's picture is its cover's preview; it has no line art of its own.
nlohmann::ordered_json bookRecord(const Book& book, const std::string& root, Language language);

}  // namespace crayonia::catalogue
