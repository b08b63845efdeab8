// The clip art folders as books: a top-level folder is a book; when it has sub-folders, each
// is a sub-book of the pictures anywhere beneath it, and the pictures lying directly in the
// top-level folder make one more sub-book.
#pragma once

#include "vietnamese_names.h"

#include <string>
#include <vector>

namespace crayonia::catalogue {

// A book of pictures.
struct SourceBook {
  std::string key;  // stable and unique: "animals/birds", or "animals#more"
  FolderNames names;
  std::vector<std::string> files;  // SVG files relative to the source, in a stable mixed order
};

// A top-level folder.
struct SourceShelf {
  std::string key;  // "animals"
  FolderNames names;
  bool hasSubBooks = false;       // false: `books` holds one book, the shelf itself
  std::vector<SourceBook> books;  // in order of folder names, the loose pictures last
};

// Folders and files in name order; symbolic links (duplicates elsewhere in the clip art) and
// hidden entries are left out. SVG files directly in `root` make a shelf named after it.
// Throws std::runtime_error when `root` cannot be read.
std::vector<SourceShelf> scanSource(const std::string& root);

}  // namespace crayonia::catalogue
