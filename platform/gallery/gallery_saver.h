// Saving pictures where a desktop user looks for them: an album folder in the Pictures
// folder. A saved file never replaces another, and a failed save leaves nothing behind.
#pragma once

#include "async/task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gallery {

struct SaveResult {
  bool isSuccess = false;
  std::string path;   // the file written, when it was
  std::string error;  // why not, when it was not
};

// The user's Pictures folder as the desktop configures it, else ~/Pictures. Read again at
// every call; it may not exist yet.
std::string picturesFolder();
// The folder `album` in the Pictures folder.
std::string albumFolder(const std::string& album);

// Writes `png` to `<folder>/<name>.png`, making the folder first when it is missing. A name
// that is taken gets "-1", "-2", ... before the extension. Blocking: for a worker thread.
SaveResult writeNewPicture(const std::string& folder, const std::string& name,
                           const std::vector<std::uint8_t>& png);

// writeNewPicture into the album's folder, on a worker thread. Never throws: a failure is
// an answer without success.
async::Task<SaveResult> saveImage(std::vector<std::uint8_t> png, std::string name,
                                  std::string album);

}  // namespace gallery
