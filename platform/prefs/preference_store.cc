#include "preference_store.h"

#include "async/worker.h"
#include "log/developer_log.h"

#include <glib.h>
#include <nlohmann/json.hpp>

namespace prefs {
namespace {

// What a worker thread read; the problem is logged on the UI thread.
struct ReadResult {
  std::map<std::string, std::string> values;
  std::string problem;
};

ReadResult readValues(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    ReadResult result;
    if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
      result.problem = std::string("cannot read ") + path + ": " + error->message;
    }
    g_error_free(error);
    return result;
  }
  ReadResult result;
  const auto json = nlohmann::json::parse(contents, contents + length, nullptr, false);
  g_free(contents);
  if (!json.is_object()) {
    result.problem = "ignoring malformed " + path;
    return result;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) result.values[key] = value.get<std::string>();
  }
  return result;
}

// Empty on success, else what went wrong.
std::string writeValues(const std::string& path, const std::map<std::string, std::string>& values) {
  gchar* directory = g_path_get_dirname(path.c_str());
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
  auto self = shared_from_this();
  values_[key] = std::move(value);
  const unsigned long long change = ++changes_;
  const std::string problem = co_await async::onWorker(
      [writer = writer_, path = path_, snapshot = values_, change]() -> std::string {
        std::lock_guard<std::mutex> lock(writer->mutex);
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
