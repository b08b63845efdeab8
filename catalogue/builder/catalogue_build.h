// Making a whole catalogue directory from a folder of clip art.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

namespace crayonia::catalogue {

struct BuildOptions {
  std::string source = "/usr/share/openclipart/svg";
  std::string out;
  std::size_t perBook = 40;    // pictures a book keeps at most
  std::size_t limit = 1600;    // pictures the catalogue keeps at most
  std::size_t minPerBook = 4;  // fewer, and the book is left out
  int jobs = 2;
  bool listDropped = false;  // name every dropped file and why in the progress output
};

struct BuildReport {
  std::size_t rendered = 0;
  std::size_t pictures = 0;
  std::size_t books = 0;
  std::map<std::string, std::size_t> dropped;  // pictures by why they were dropped
};

// Writes progress lines to `progress`. Throws std::runtime_error when the source cannot be
// read or the output written; the directory then has no index.
BuildReport buildCatalogue(const BuildOptions& options, std::FILE* progress);

}  // namespace crayonia::catalogue
