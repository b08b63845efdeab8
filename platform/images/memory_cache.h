// Decoded pictures kept in memory, bounded by their pixel bytes, the least recently used
// going first. UI thread only.
#pragma once

#include "images/picture_surface.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace images {

// `Picture` is a reference to a decoded picture that bytesOf measures.
template <typename Picture>
class MemoryCache {
 public:
  explicit MemoryCache(std::size_t limitBytes) : limitBytes_(limitBytes) {}

  // The picture under `key`, now the most recently used; empty when there is none.
  Picture find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return {};
    byUse_.splice(byUse_.begin(), byUse_, it->second);
    return it->second->second;
  }

  // A picture larger than the whole limit is not kept.
  void put(const std::string& key, Picture picture) {
    if (auto it = index_.find(key); it != index_.end()) {
      totalBytes_ -= bytesOf(it->second->second);
      byUse_.erase(it->second);
      index_.erase(it);
    }
    const std::size_t bytes = bytesOf(picture);
    if (bytes > limitBytes_) return;
    while (totalBytes_ + bytes > limitBytes_) {
      totalBytes_ -= bytesOf(byUse_.back().second);
      index_.erase(byUse_.back().first);
      byUse_.pop_back();
    }
    byUse_.emplace_front(key, std::move(picture));
    index_[key] = byUse_.begin();
    totalBytes_ += bytes;
  }

  void clear() {
    index_.clear();
    byUse_.clear();
    totalBytes_ = 0;
  }

  std::size_t totalBytes() const { return totalBytes_; }
  std::size_t count() const { return index_.size(); }
  std::size_t limitBytes() const { return limitBytes_; }

 private:
  using Item = std::pair<std::string, Picture>;

  const std::size_t limitBytes_;
  std::list<Item> byUse_;  // most recent first
  std::unordered_map<std::string, typename std::list<Item>::iterator> index_;
  std::size_t totalBytes_ = 0;
};

using SurfaceCache = MemoryCache<Cairo::RefPtr<Cairo::ImageSurface>>;
using PixbufCache = MemoryCache<Glib::RefPtr<Gdk::Pixbuf>>;

}  // namespace images
