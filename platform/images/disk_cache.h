// The disk cache of fetched picture bytes: one file per address, named by its cache key,
// bounded in total size, the least recently used going first.
//
// Every member may be called from any thread and blocks on file I/O, so the UI thread reaches
// it through worker jobs. The order of use survives the process in the files' modification
// times. Entries appear whole or not at all: each is written to a temporary file first.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace images {

class DiskCache {
 public:
  DiskCache(std::string directory, std::uintmax_t limitBytes);
  DiskCache(const DiskCache&) = delete;
  DiskCache& operator=(const DiskCache&) = delete;

  // An entry held open: eviction passes it by until the Reading ends. The cache must outlive
  // it.
  class Reading {
   public:
    Reading(Reading&& other) noexcept;
    Reading& operator=(Reading&&) = delete;
    ~Reading();

    // The entry's bytes; nothing if its file has gone or cannot be read.
    std::optional<std::string> bytes() const;

   private:
    friend class DiskCache;
    Reading(DiskCache* cache, std::string key) : cache_(cache), key_(std::move(key)) {}

    DiskCache* cache_;
    std::string key_;
  };

  // Marks the entry used and holds it; nothing when there is no such entry.
  std::optional<Reading> open(const std::string& key);
  // open() and bytes() in one.
  std::optional<std::string> read(const std::string& key);

  // Stores `bytes` under `key`, replacing what was there, then evicts down to the limit.
  // Returns false for an entry too large to keep at all. Throws async::IoError when the file
  // cannot be written.
  bool write(const std::string& key, std::string_view bytes);

  // Drops an entry, unless it is being read.
  void remove(const std::string& key);

  bool contains(const std::string& key);
  std::uintmax_t totalBytes();
  const std::string& directory() const { return directory_; }
  std::uintmax_t limitBytes() const { return limitBytes_; }

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::uint64_t lastUse = 0;
    int readers = 0;
  };

  std::string pathOf(const std::string& key) const { return directory_ + "/" + key; }
  void indexLocked();
  void markUsedLocked(const std::string& key, Entry& entry);
  void eraseLocked(const std::string& key);
  void evictLocked(const std::string& keep);
  void endReading(const std::string& key);

  const std::string directory_;
  const std::uintmax_t limitBytes_;
  std::mutex mutex_;
  bool indexed_ = false;
  std::unordered_map<std::string, Entry> entries_;
  std::map<std::uint64_t, std::string> byUse_;  // oldest use first
  std::uint64_t clock_ = 0;
  std::uintmax_t totalBytes_ = 0;
};

}  // namespace images
