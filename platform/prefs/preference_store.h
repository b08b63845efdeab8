// A small key-value store of texts kept in one JSON file.
//
// The file is read once when the store opens and rewritten whole on every change, through
// a temporary file and a rename, so a crash leaves either the old or the new contents.
// Reading and writing happen on worker threads.
#pragma once

#include "async/task.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace prefs {

class PreferenceStore : public std::enable_shared_from_this<PreferenceStore> {
 public:
  // Opens the store kept in `path`. A missing file is an empty store; an unreadable or
  // malformed one is an empty store too (its contents are replaced at the first write).
  static async::Task<std::shared_ptr<PreferenceStore>> open(std::string path);

  std::optional<std::string> getString(const std::string& key) const;
  // Completes with whether the new contents reached the disk. The value is in force for
  // getString at once either way.
  async::Task<bool> setString(std::string key, std::string value);

  const std::string& path() const { return path_; }

  PreferenceStore(std::string path, std::map<std::string, std::string> values);

 private:
  // Writes are ordered: a write that finds a newer one already on disk skips itself.
  struct Writer {
    std::mutex mutex;
    unsigned long long written = 0;
  };

  std::string path_;
  std::map<std::string, std::string> values_;
  unsigned long long changes_ = 0;
  std::shared_ptr<Writer> writer_ = std::make_shared<Writer>();
};

// The preference file of an application id: "<XDG data dir>/<id>/preferences.json".
std::string preferencePath(const std::string& applicationId);

}  // namespace prefs
