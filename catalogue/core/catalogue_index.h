// The catalogue directory the builder writes and the server reads: its layout and its index.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace crayonia::catalogue {

// Written last, and atomically: a directory without it is unfinished.
inline constexpr const char* kIndexFile = "catalogue.json";
inline constexpr const char* kIndexFormat = "crayonia-catalogue/1";
inline constexpr const char* kPreviewsDir = "previews";
inline constexpr const char* kLinesDir = "lines";
inline constexpr const char* kStaticDir = "static";
inline constexpr const char* kBackgroundFile = "static/paint-background.png";
inline constexpr const char* kPrivacyFile = "static/privacy-policy.html";

// "previews/<id>.png" and "lines/<id>.png", relative to the catalogue directory.
std::string previewFile(std::int64_t id);
std::string linesFile(std::int64_t id);

struct Picture {
  std::int64_t id = 0;
  std::string name;    // English
  std::string nameVi;  // Vietnamese; the English name when no translation is known
  std::string createdAt;
  std::string updatedAt;
  std::int64_t popularity = 0;  // rank, 1 the most popular
  std::string source;           // where it came from, for people reading the index
};

struct Book {
  std::int64_t id = 0;
  std::string name;
  std::string nameVi;
  std::string createdAt;
  std::string updatedAt;
  std::int64_t cover = 0;              // a picture's id
  std::vector<std::int64_t> books;     // its sub-books, in order; or else
  std::vector<std::int64_t> pictures;  // its pictures, in order
  std::string source;
};

struct CatalogueIndex {
  std::vector<Picture> pictures;
  std::vector<Book> books;
  std::vector<std::int64_t> topBooks;  // the books a reader starts from, in order
};

class IndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

nlohmann::ordered_json indexToJson(const CatalogueIndex& index);

// Throws IndexError naming the first thing that is wrong: a missing or mistyped member, a
// repeated id, a reference to nothing, a book with no content, a date that is not ISO 8601.
CatalogueIndex indexFromJson(const nlohmann::json& json);

// Reads and checks `directory`'s index and that every file it names is there.
CatalogueIndex loadCatalogue(const std::string& directory);

}  // namespace crayonia::catalogue
