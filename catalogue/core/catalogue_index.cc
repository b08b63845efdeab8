/*
 * Reads, checks and writes the catalogue's index. loadCatalogue() parses the file, passes the JSON
 * to indexFromJson() and then looks for the files the entries imply. indexFromJson() reads members
 * through small typed readers and ends with checkIndex(), which tests how the entries refer to
 * each other. Whatever they find wrong is thrown as an IndexError that says where, so an index
 * that is returned has passed checkIndex(). indexToJson() is the way back and checks nothing.
 */
#include "catalogue_index.h"

#include "stable_ids.h"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>

namespace crayonia::catalogue {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The reference points into `object`, so the parsed document must stay alive while it is used.
// `where` begins the message, as in "book 12 has no cover".
const json& member(const json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) throw IndexError(where + " has no " + key);
  return *it;
}

std::string text(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  if (!value.is_string()) throw IndexError(where + ": " + key + " is not text");
  return value.get<std::string>();
}

std::int64_t integer(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  if (!value.is_number_integer()) throw IndexError(where + ": " + key + " is not an integer");
  // The parser stores non-negative integers as unsigned, and is_number_integer() accepts those
  // too. Without this test 9223372036854775808, one more than INT64_MAX, would turn negative in
  // the conversion below. A number beyond 64 bits is parsed as floating point and has already
  // failed the test above.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) {
    throw IndexError(where + ": " + key + " is out of range");
  }
  return value.get<std::int64_t>();
}

std::vector<std::int64_t> idList(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  if (!value.is_array()) throw IndexError(where + ": " + key + " is not a list");
  std::vector<std::int64_t> ids;
  for (const json& element : value) {
    if (!element.is_number_integer()) throw IndexError(where + ": " + key + " holds a non-id");
    // An unsigned value above INT64_MAX turns negative here; checkIndex() then refuses it as
    // unknown, since the ids it accepts are positive.
    ids.push_back(element.get<std::int64_t>());
  }
  return ids;
}

// The text is parsed only to test it and is returned as written. With a null default time zone
// GLib refuses a moment that names no zone, so the text needs a Z or an offset.
std::string isoDate(const json& object, const char* key, const std::string& where) {
  std::string value = text(object, key, where);
  GDateTime* moment = g_date_time_new_from_iso8601(value.c_str(), nullptr);
  if (!moment) throw IndexError(where + ": " + key + " is not an ISO 8601 moment: " + value);
  g_date_time_unref(moment);
  return value;
}

// Collects the ids of all pictures and books before following any reference, so a book may name a
// sub-book that comes later in the list.
void checkIndex(const CatalogueIndex& index) {
  std::set<std::int64_t> seen;
  std::set<std::int64_t> pictures;
  std::unordered_map<std::int64_t, const Book*> books;
  // Pictures and books share `seen`, so an id stands for one thing only.
  // CatalogueApi::bookContent() needs this, as it takes either kind of id.
  const auto claim = [&seen](std::int64_t id, const std::string& what) {
    if (id <= 0 || id > kMaxId) throw IndexError(what + " has an id out of range");
    if (!seen.insert(id).second) throw IndexError("id " + std::to_string(id) + " is used twice");
  };
  for (const Picture& picture : index.pictures) {
    claim(picture.id, "picture " + std::to_string(picture.id));
    pictures.insert(picture.id);
  }
  for (const Book& book : index.books) {
    claim(book.id, "book " + std::to_string(book.id));
    books.emplace(book.id, &book);
  }
  for (const Book& book : index.books) {
    const std::string where = "book " + std::to_string(book.id);
    // The two sides are equal when both lists are empty or both are filled; exactly one of them
    // must be filled.
    if (book.books.empty() == book.pictures.empty()) {
      throw IndexError(where + " must hold either sub-books or pictures");
    }
    if (!pictures.contains(book.cover)) throw IndexError(where + ": its cover is no picture");
    for (std::int64_t id : book.pictures) {
      if (!pictures.contains(id)) throw IndexError(where + " holds an unknown picture");
    }
    for (std::int64_t id : book.books) {
      if (!books.contains(id) || id == book.id) {
        throw IndexError(where + " holds an unknown sub-book");
      }
      // Limits the nesting to two levels, which also rules out cycles: a book listed inside
      // another has no sub-books to lead back.
      if (!books.at(id)->books.empty()) {
        throw IndexError(where + ": a sub-book may hold only pictures");
      }
    }
  }
  // An index without pictures may leave the list empty. It cannot hold a book either, because a
  // book needs a picture as its cover.
  if (index.topBooks.empty() && !index.pictures.empty()) throw IndexError("there are no books");
  for (std::int64_t id : index.topBooks) {
    if (!books.contains(id)) throw IndexError("top_books names an unknown book");
  }
}

}  // namespace

std::string previewFile(std::int64_t id) {
  return std::string(kPreviewsDir) + "/" + std::to_string(id) + ".png";
}

std::string linesFile(std::int64_t id) {
  return std::string(kLinesDir) + "/" + std::to_string(id) + ".png";
}

// Must stay in step with indexFromJson(), which requires each of these members: one renamed or
// left out here makes the written index unreadable. Empty id lists are still written, as [], for
// the same reason.
ordered_json indexToJson(const CatalogueIndex& index) {
  ordered_json pictures = ordered_json::array();
  for (const Picture& picture : index.pictures) {
    pictures.push_back({{"id", picture.id},
                        {"name", picture.name},
                        {"name_vi", picture.nameVi},
                        {"created_at", picture.createdAt},
                        {"updated_at", picture.updatedAt},
                        {"popularity", picture.popularity},
                        {"source", picture.source}});
  }
  ordered_json books = ordered_json::array();
  for (const Book& book : index.books) {
    books.push_back({{"id", book.id},
                     {"name", book.name},
                     {"name_vi", book.nameVi},
                     {"created_at", book.createdAt},
                     {"updated_at", book.updatedAt},
                     {"cover", book.cover},
                     {"books", book.books},
                     {"pictures", book.pictures},
                     {"source", book.source}});
  }
  return {{"format", kIndexFormat},
          {"top_books", index.topBooks},
          {"books", std::move(books)},
          {"pictures", std::move(pictures)}};
}

namespace {

// What pictures and books both carry.
template <typename Entry>
void readNamesAndDates(const json& element, const std::string& where, Entry& entry) {
  entry.name = text(element, "name", where);
  entry.nameVi = text(element, "name_vi", where);
  entry.createdAt = isoDate(element, "created_at", where);
  entry.updatedAt = isoDate(element, "updated_at", where);
}

}  // namespace

CatalogueIndex indexFromJson(const json& root) {
  if (!root.is_object()) throw IndexError("the index is not an object");
  // Tested before the other members, so that an index of another format is reported as such and
  // not as one lacking some member.
  if (text(root, "format", "the index") != kIndexFormat) {
    throw IndexError(std::string("the index is not of the format ") + kIndexFormat);
  }
  CatalogueIndex index;
  index.topBooks = idList(root, "top_books", "the index");
  const json& pictures = member(root, "pictures", "the index");
  const json& books = member(root, "books", "the index");
  if (!pictures.is_array() || !books.is_array()) throw IndexError("pictures or books is no list");
  for (const json& element : pictures) {
    if (!element.is_object()) throw IndexError("a picture is not an object");
    Picture picture;
    // Read first because the messages about the other members name the picture by its id.
    picture.id = integer(element, "id", "a picture");
    const std::string where = "picture " + std::to_string(picture.id);
    readNamesAndDates(element, where, picture);
    picture.popularity = integer(element, "popularity", where);
    picture.source = text(element, "source", where);
    index.pictures.push_back(std::move(picture));
  }
  for (const json& element : books) {
    if (!element.is_object()) throw IndexError("a book is not an object");
    Book book;
    book.id = integer(element, "id", "a book");
    const std::string where = "book " + std::to_string(book.id);
    readNamesAndDates(element, where, book);
    book.cover = integer(element, "cover", where);
    book.books = idList(element, "books", where);
    book.pictures = idList(element, "pictures", where);
    book.source = text(element, "source", where);
    index.books.push_back(std::move(book));
  }
  // Has to come last, since references can be judged only when all pictures and books have been
  // read.
  checkIndex(index);
  return index;
}

CatalogueIndex loadCatalogue(const std::string& directory) {
  namespace fs = std::filesystem;
  const fs::path root(directory);
  // With an error_code the test returns false on failure where the plain form would throw a
  // filesystem_error, so the trouble is reported as an IndexError.
  std::error_code error;
  if (!fs::is_directory(root, error)) throw IndexError(directory + " is not a directory");
  const fs::path indexPath = root / kIndexFile;
  std::ifstream in(indexPath);
  if (!in) {
    throw IndexError(directory + " holds no " + kIndexFile +
                     ": it is not a catalogue, or its build did not finish");
  }
  // The last argument turns parse exceptions off; bad text gives a discarded value instead, tested
  // on the next line.
  json parsed = json::parse(in, nullptr, false);
  if (parsed.is_discarded()) throw IndexError(indexPath.string() + " is not JSON");
  CatalogueIndex index = indexFromJson(parsed);
  // Throws at the first file that is missing. is_regular_file() follows links, so a link to a
  // regular file passes.
  const auto require = [&root](const std::string& relative) {
    std::error_code missing;
    if (!fs::is_regular_file(root / relative, missing)) {
      throw IndexError("the catalogue lacks " + relative);
    }
  };
  // Books need no test of their own: a book's image is the preview of its cover, and checkIndex()
  // has made sure that the cover is one of these pictures.
  for (const Picture& picture : index.pictures) {
    require(previewFile(picture.id));
    require(linesFile(picture.id));
  }
  require(kBackgroundFile);
  require(kPrivacyFile);
  return index;
}

}  // namespace crayonia::catalogue
