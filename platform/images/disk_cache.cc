/*
 * Keeps an index of cached files in memory, with a size, reader count and use number for each, all
 * guarded by mutex_. The first call that needs the index builds it from the directory. File
 * contents are read and written outside the lock: a Reading pins its entry through the reader
 * count, and a write fills a temporary file and takes the lock again only to rename and record it.
 * Use numbers come from a growing counter, and eviction walks them from the lowest.
 */
#include "images/disk_cache.h"

#include "async/io_error.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace images {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// Matches the 64 lower-case hex digits of a SHA-256 key. Other files in the directory are not
// indexed, so they neither count towards the limit nor get evicted.
bool isKey(std::string_view name) {
  return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

async::IoError fileError(int code, const std::string& what, const std::string& path) {
  return async::IoError(G_FILE_ERROR, g_file_error_from_errno(code),
                        what + " " + path + ": " + std::strerror(code));
}

// One write() may take only part of the bytes, so the loop drops what was taken and goes on. A
// call interrupted by a signal is tried again.
void writeAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw fileError(errno, "Cannot write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

DiskCache::DiskCache(std::string directory, std::uintmax_t limitBytes)
    : directory_(std::move(directory)), limitBytes_(limitBytes) {}

// The source is left with a null cache_, so its destructor does nothing and the reader is counted
// off just once.
DiskCache::Reading::Reading(Reading&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)), key_(std::move(other.key_)) {}

DiskCache::Reading::~Reading() {
  if (cache_) cache_->endReading(key_);
}

std::optional<std::string> DiskCache::Reading::bytes() const {
  const std::string path = cache_->pathOf(key_);
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::nullopt;
  std::string result(contents, length);
  g_free(contents);
  // The modification time is the order of use that the next process starts from.
  utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
  return result;
}

std::optional<DiskCache::Reading> DiskCache::open(const std::string& key) {
  std::lock_guard lock(mutex_);
  indexLocked();
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  markUsedLocked(key, it->second);
  ++it->second.readers;
  return Reading(this, key);
}

std::optional<std::string> DiskCache::read(const std::string& key) {
  std::optional<std::string> bytes;
  {
    // This inner scope ends the hold before remove() below, which passes over entries that still
    // have readers.
    std::optional<Reading> reading = open(key);
    if (!reading) return std::nullopt;
    bytes = reading->bytes();
  }
  // The file went behind our back: forget the entry.
  if (!bytes) remove(key);
  return bytes;
}

void DiskCache::endReading(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(key); it != entries_.end()) --it->second.readers;
}

bool DiskCache::write(const std::string& key, std::string_view bytes) {
  if (bytes.size() > limitBytes_) return false;
  {
    std::lock_guard lock(mutex_);
    // Indexing comes before the temporary file is made: it creates the directory, and it deletes
    // files bearing the temporary mark, which would include this one if it ran later.
    indexLocked();
  }
  // g_mkstemp_full replaces the six X's in place with a unique suffix. The file lies in the cache
  // directory itself, so the rename stays within one file system and replaces an old entry in one
  // step.
  std::string temporary = pathOf(key) + std::string(kTemporaryMark) + "XXXXXX";
  const int fd = g_mkstemp_full(temporary.data(), O_WRONLY, 0600);
  if (fd < 0) throw fileError(errno, "Cannot create", temporary);
  try {
    writeAll(fd, bytes, temporary);
  } catch (...) {
    close(fd);
    g_unlink(temporary.c_str());
    throw;
  }
  if (close(fd) != 0) {
    // Saved first, since g_unlink may change errno.
    const int code = errno;
    g_unlink(temporary.c_str());
    throw fileError(code, "Cannot write", temporary);
  }

  // Renamed under the lock, so eviction never removes a file that is being put in place.
  std::lock_guard lock(mutex_);
  if (g_rename(temporary.c_str(), pathOf(key).c_str()) != 0) {
    const int code = errno;
    g_unlink(temporary.c_str());
    throw fileError(code, "Cannot rename", temporary);
  }
  Entry& entry = entries_[key];
  // A new entry has size 0, so this also serves first writes. With a total of 1000, replacing 300
  // bytes by 500 gives 700, then 1200.
  totalBytes_ -= entry.size;
  entry.size = bytes.size();
  totalBytes_ += entry.size;
  markUsedLocked(key, entry);
  // The new entry is spared. It fits the limit by itself, so evicting the others is enough unless
  // some are being read.
  evictLocked(key);
  return true;
}

void DiskCache::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  indexLocked();
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.readers > 0) return;
  g_unlink(pathOf(key).c_str());
  eraseLocked(key);
}

bool DiskCache::contains(const std::string& key) {
  std::lock_guard lock(mutex_);
  indexLocked();
  return entries_.contains(key);
}

std::uintmax_t DiskCache::totalBytes() {
  std::lock_guard lock(mutex_);
  indexLocked();
  return totalBytes_;
}

// Reads the directory once, at first use, so constructing a cache costs no I/O.
void DiskCache::indexLocked() {
  if (indexed_) return;
  indexed_ = true;
  g_mkdir_with_parents(directory_.c_str(), 0700);
  GDir* dir = g_dir_open(directory_.c_str(), 0, nullptr);
  if (!dir) return;
  struct Found {
    std::string key;
    std::uintmax_t size;
    struct timespec modified;
  };
  std::vector<Found> found;
  while (const char* name = g_dir_read_name(dir)) {
    const std::string path = directory_ + "/" + name;
    if (std::string_view(name).find(kTemporaryMark) != std::string_view::npos) {
      // Left by a write that never finished.
      g_unlink(path.c_str());
      continue;
    }
    struct stat info{};
    if (!isKey(name) || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    found.push_back({name, static_cast<std::uintmax_t>(info.st_size), info.st_mtim});
  }
  g_dir_close(dir);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.modified.tv_sec, a.modified.tv_nsec) <
           std::tie(b.modified.tv_sec, b.modified.tv_nsec);
  });
  // Going from oldest to newest hands out rising use numbers, which restores the order of use in
  // byUse_.
  for (const Found& file : found) {
    Entry& entry = entries_[file.key];
    entry.size = file.size;
    totalBytes_ += file.size;
    markUsedLocked(file.key, entry);
  }
  evictLocked({});
}

void DiskCache::markUsedLocked(const std::string& key, Entry& entry) {
  // Zero means not yet in byUse_, as the clock's first number is 1. The old number must go first,
  // or the key would be listed twice.
  if (entry.lastUse != 0) byUse_.erase(entry.lastUse);
  entry.lastUse = ++clock_;
  byUse_.emplace(entry.lastUse, key);
}

void DiskCache::eraseLocked(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  totalBytes_ -= it->second.size;
  byUse_.erase(it->second.lastUse);
  entries_.erase(it);
}

// Entries being read are passed by, so the cache may stay over its limit until they end.
void DiskCache::evictLocked(const std::string& keep) {
  for (auto it = byUse_.begin(); totalBytes_ > limitBytes_ && it != byUse_.end();) {
    // Copied, and the iterator moved on, because eraseLocked destroys the byUse_ node that holds
    // both.
    const std::string key = it->second;
    ++it;
    const Entry& entry = entries_.at(key);
    if (key == keep || entry.readers > 0) continue;
    g_unlink(pathOf(key).c_str());
    eraseLocked(key);
  }
}

}  // namespace images
