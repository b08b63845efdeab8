// English names for books and pictures from the clip art's folder and file names, which look
// like "signs_and_symbols" and "acquila_architetto_franc_01.svg" (title, author, counter).
#pragma once

#include <string>
#include <string_view>

namespace crayonia::catalogue {

// What the file says about itself in its RDF metadata; empty where it says nothing.
struct ClipArtMetadata {
  std::string title;
  std::string creator;
};

ClipArtMetadata readMetadata(std::string_view svg);

// "signs_and_symbols" → "Signs and symbols"; "CD_Player" → "CD player".
std::string nameFromFolder(std::string_view folder);

// "acquila_architetto_franc_01" by "Architetto Francesco Rollandin" → "Acquila": the counter
// and the (often cut short) author's name go; a title the file name cut short is completed from
// the metadata.
std::string nameFromFile(std::string_view stem, const ClipArtMetadata& metadata);

}  // namespace crayonia::catalogue
