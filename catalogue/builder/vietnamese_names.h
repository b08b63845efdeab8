// Vietnamese names: a fixed dictionary for the clip art's folders, and word-by-word translation
// of picture names built only from words a small dictionary knows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crayonia::catalogue {

struct FolderNames {
  std::string english;
  std::string vietnamese;  // the English name when the dictionary does not know the folder
};

// Names of the book made from the folder called `folder` ("signs_and_symbols").
FolderNames folderNames(std::string_view folder);

// The book of the pictures that lie directly in a folder that also has sub-folders.
FolderNames morePicturesNames(const FolderNames& folder);

// "Red apple" → "Táo đỏ". The English name unchanged when any of its words is unknown.
std::string vietnamesePictureName(std::string_view englishName);

}  // namespace crayonia::catalogue
