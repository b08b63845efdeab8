/*
 * Answers reads from a map in memory and mirrors that map to a JSON file on worker threads.
 * PreferenceStore::open reads the file on a worker and builds the store from the result. Each
 * setString changes the map first, numbers the change and sends a whole snapshot to a worker,
 * where the shared Writer lets one write run at a time and drops outdated ones. Problems come back
 * as text and are logged after the await.
 */
#include "preference_store.h"

#include "async/worker.h"
#include "log/developer_log.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

namespace prefs {
namespace {

// What a worker thread read; the problem is logged on the UI thread.
struct ReadResult {
  std::map<std::string, std::string> values;
  std::string problem;
};

// More than a handful of settings ever take.
constexpr std::size_t kLargestFile = 1024 * 1024;

// Only a regular file of a sane size is read, and opening never waits: the path may name a
// pipe or a device (a link to /dev/zero would be read for ever).
ReadResult readValues(const std::string& path) {
  ReadResult result;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    // A missing file is normal before the first write, so it is not reported as a problem.
    if (errno != ENOENT) result.problem = "cannot read " + path + ": " + g_strerror(errno);
    return result;
  }
  struct stat status{};
  std::string contents;
  if (fstat(descriptor, &status) != 0) {
    result.problem = "cannot read " + path + ": " + g_strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    result.problem = "ignoring " + path + ": not a regular file";
  } else if (static_cast<std::size_t>(status.st_size) > kLargestFile) {
    result.problem = "ignoring " + path + ": larger than a megabyte";
  } else {
    // One byte more than allowed, so a file that grew after fstat is noticed: reading 1048577
    // bytes means too large, 1048576 still passes.
    contents.resize(kLargestFile + 1);
    std::size_t length = 0;
    while (length < contents.size()) {
      const ssize_t got = ::read(descriptor, contents.data() + length, contents.size() - length);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      length += static_cast<std::size_t>(got);
    }
    contents.resize(length);
    if (length > kLargestFile) result.problem = "ignoring " + path + ": larger than a megabyte";
  }
  ::close(descriptor);
  if (!result.problem.empty()) return result;
  // Parsing without exceptions gives a discarded value for bad text, which is not an object
  // either, so one check covers broken JSON, an empty file and a top-level array.
  const auto json = nlohmann::json::parse(contents, nullptr, false);
  if (!json.is_object()) {
    result.problem = "ignoring malformed " + path;
    return result;
  }
  for (const auto& [key, value] : json.items()) {
    // Values of other types are passed over, and the next write drops them from the file because
    // it replaces the whole contents.
    if (value.is_string()) result.values[key] = value.get<std::string>();
  }
  return result;
}

// Empty on success, else what went wrong.
std::string writeValues(const std::string& path, const std::map<std::string, std::string>& values) {
  gchar* directory = g_path_get_dirname(path.c_str());
  // When the directory cannot be made, the write below fails and reports the problem.
  g_mkdir_with_parents(directory, 0700);
  g_free(directory);
  const std::string text = nlohmann::json(values).dump(2) + "\n";
  GError* error = nullptr;
  // Writes a temporary file, syncs it and renames it over the old one.
  if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    std::string problem = std::string("cannot write ") + path + ": " + error->message;
    g_error_free(error);
    return problem;
  }
  return {};
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path, std::map<std::string, std::string> values)
    : path_(std::move(path)), values_(std::move(values)) {}

async::Task<std::shared_ptr<PreferenceStore>> PreferenceStore::open(std::string path) {
  ReadResult read = co_await async::onWorker([path] { return readValues(path); });
  if (!read.problem.empty()) devlog::error("PreferenceStore", read.problem);
  co_return std::make_shared<PreferenceStore>(std::move(path), std::move(read.values));
}

std::optional<std::string> PreferenceStore::getString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

async::Task<bool> PreferenceStore::setString(std::string key, std::string value) {
  // Keeps the store alive until the worker is done, since the log call after the await still uses
  // it.
  auto self = shared_from_this();
  values_[key] = std::move(value);
  // Taken together with the snapshot, with no await between them, so a higher number means newer
  // contents.
  const unsigned long long change = ++changes_;
  const std::string problem = co_await async::onWorker(
      [writer = writer_, path = path_, snapshot = values_, change]() -> std::string {
        std::lock_guard<std::mutex> lock(writer->mutex);
        // Say changes 4 and 5 reach the lock in reverse order: 5 sets written to 5, then 4 finds 4
        // < 5 and leaves the file alone.
        if (change < writer->written) return {};
        writer->written = change;
        return writeValues(path, snapshot);
      });
  if (!problem.empty()) devlog::error(*self, problem);
  co_return problem.empty();
}

std::string preferencePath(const std::string& applicationId) {
  gchar* path =
      g_build_filename(g_get_user_data_dir(), applicationId.c_str(), "preferences.json", nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

}  // namespace prefs
