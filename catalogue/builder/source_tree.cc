/*
 * Walks a clip art folder and turns it into shelves of books, each holding picture paths relative
 * to the root. Every folder is read through one sorted listing without hidden entries, symbolic
 * links are passed over, and each finished list of paths is mixed just before it becomes a book.
 * No book or shelf without pictures is kept.
 */
#include "source_tree.h"

#include "stable_ids.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace crayonia::catalogue {
namespace {

namespace fs = std::filesystem;

bool hidden(const fs::path& path) {
  return path.filename().string().starts_with(".");
}

bool isSvg(const fs::directory_entry& entry) {
  std::error_code error;
  // The link test comes first because is_regular_file follows links and would accept one that
  // points to a picture. A query that fails counts as no.
  if (entry.is_symlink(error) || !entry.is_regular_file(error)) return false;
  std::string extension = entry.path().extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".svg";
}

std::vector<fs::directory_entry> entries(const fs::path& folder) {
  std::vector<fs::directory_entry> list;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!hidden(entry.path())) list.push_back(entry);
  }
  // A folder that cannot be opened makes the loop run zero times, so without this check it would
  // pass for an empty one.
  if (error) throw std::runtime_error("cannot read " + folder.string() + ": " + error.message());
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return list;
}

bool isFolder(const fs::directory_entry& entry) {
  std::error_code error;
  return !entry.is_symlink(error) && entry.is_directory(error);
}

// Links never count as folders here, so the recursion cannot run in a circle.
void collectSvg(const fs::path& root, const fs::path& folder, bool recursive,
                std::vector<std::string>& files) {
  for (const fs::directory_entry& entry : entries(folder)) {
    if (isSvg(entry)) {
      files.push_back(entry.path().lexically_relative(root).generic_string());
    } else if (recursive && isFolder(entry)) {
      collectSvg(root, entry.path(), true, files);
    }
  }
}

// Neighbouring files are often one artist's variations of one drawing; a stable shuffle lets
// a capped book show more than the first few.
void mix(std::vector<std::string>& files) {
  std::vector<std::pair<std::uint64_t, std::string>> keyed;
  for (std::string& file : files) {
    // The id is worked out before the path is moved, as the move happens only when the pair is
    // built. Sorting compares the key and then the path, so equal keys still fall in a fixed
    // order.
    keyed.emplace_back(stableMix(static_cast<std::uint64_t>(stableId(file)), 7), std::move(file));
  }
  std::sort(keyed.begin(), keyed.end());
  files.clear();
  for (auto& [key, file] : keyed) files.push_back(std::move(file));
}

SourceBook book(std::string key, FolderNames names, std::vector<std::string> files) {
  mix(files);
  return {std::move(key), std::move(names), std::move(files)};
}

}  // namespace

std::vector<SourceShelf> scanSource(const std::string& rootText) {
  const fs::path root(rootText);
  std::error_code error;
  if (!fs::is_directory(root, error)) throw std::runtime_error(rootText + " is not a folder");

  std::vector<SourceShelf> shelves;
  std::vector<std::string> loose;
  for (const fs::directory_entry& top : entries(root)) {
    if (isSvg(top)) {
      loose.push_back(top.path().lexically_relative(root).generic_string());
      continue;
    }
    if (!isFolder(top)) continue;
    SourceShelf shelf;
    shelf.key = top.path().filename().string();
    shelf.names = folderNames(shelf.key);
    std::vector<std::string> direct;
    for (const fs::directory_entry& entry : entries(top.path())) {
      if (isSvg(entry)) {
        direct.push_back(entry.path().lexically_relative(root).generic_string());
      } else if (isFolder(entry)) {
        std::vector<std::string> files;
        collectSvg(root, entry.path(), true, files);
        if (files.empty()) continue;
        const std::string name = entry.path().filename().string();
        shelf.books.push_back(book(shelf.key + "/" + name, folderNames(name), std::move(files)));
      }
    }
    shelf.hasSubBooks = !shelf.books.empty();
    // When animals holds cat.svg and a birds folder with pictures, it gets the books
    // "animals/birds" and "animals#more". When birds has no pictures, cat.svg goes into a single
    // book with the shelf's own key and names.
    if (shelf.hasSubBooks && !direct.empty()) {
      shelf.books.push_back(
          book(shelf.key + "#more", morePicturesNames(shelf.names), std::move(direct)));
    } else if (!shelf.hasSubBooks && !direct.empty()) {
      shelf.books.push_back(book(shelf.key, shelf.names, std::move(direct)));
    }
    if (!shelf.books.empty()) shelves.push_back(std::move(shelf));
  }
  if (!loose.empty()) {
    SourceShelf shelf;
    shelf.key = ".";
    // A root given as "." or with a trailing slash does not end in its real name; the canonical
    // path does.
    shelf.names = folderNames(fs::weakly_canonical(root, error).filename().string());
    shelf.books.push_back(book(shelf.key, shelf.names, std::move(loose)));
    shelves.push_back(std::move(shelf));
  }
  return shelves;
}

}  // namespace crayonia::catalogue
