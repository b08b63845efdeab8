// The catalogue directory as the builder fills it. Its index goes in last, so until then the
// directory is not taken for a finished catalogue, not even when it held one before.
#pragma once

#include "catalogue_index.h"

#include <cstdint>
#include <set>
#include <string>

namespace crayonia::catalogue {

class CatalogueOutput {
 public:
  // Makes the directory and its sub-directories and removes an index left by an earlier build.
  // Throws std::runtime_error when it cannot.
  explicit CatalogueOutput(std::string directory);

  std::string previewPath(std::int64_t id) const;
  std::string linesPath(std::int64_t id) const;

  // The paint screen's background, whose shape the drawing area takes, and the privacy page.
  void writeStaticFiles() const;

  // Removes pictures of earlier builds and of this one that the index does not name.
  void removeOtherPictures(const std::set<std::int64_t>& kept) const;

  // Replaces the index in one step, so a reader sees the old one or the new one, never part.
  void writeIndex(const CatalogueIndex& index) const;

 private:
  const std::string directory_;
};

}  // namespace crayonia::catalogue
