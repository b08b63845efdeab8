/*
 * Builds the JSON object for one picture or one book, choosing the name by language and forming
 * file addresses from `root` and the paths that previewFile() and linesFile() give.
 */
#include "record_json.h"

namespace crayonia::catalogue {
namespace {

// Returns a reference to one of its arguments, so both must outlive its use. An empty Vietnamese
// name falls back to English.
const std::string& nameIn(const std::string& english, const std::string& vietnamese,
                          Language language) {
  return language == Language::kVietnamese && !vietnamese.empty() ? vietnamese : english;
}

}  // namespace

nlohmann::ordered_json pictureRecord(const Picture& picture, const std::string& root,
                                     Language language) {
  return {{"id", picture.id},
          {"name", nameIn(picture.name, picture.nameVi, language)},
          {"image_url", root + previewFile(picture.id)},
          {"coloring_url", root + linesFile(picture.id)},
          {"created_at", picture.createdAt},
          {"updated_at", picture.updatedAt}};
}

// `cover` is a picture's id, which is why previewFile() can take it.
nlohmann::ordered_json bookRecord(const Book& book, const std::string& root, Language language) {
  return {{"id", book.id},
          {"name", nameIn(book.name, book.nameVi, language)},
          {"image_url", root + previewFile(book.cover)},
          {"coloring_url", nullptr},
          {"created_at", book.createdAt},
          {"updated_at", book.updatedAt}};
}

}  // namespace crayonia::catalogue
