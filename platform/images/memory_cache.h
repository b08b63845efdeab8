// Decoded pictures kept in memory, bounded by their pixel bytes, the least recently used
// going first. UI thread only.
#pragma once

#include <gdkmm/pixbuf.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace images {

class MemoryCache {
 public:
  explicit MemoryCache(std::size_t limitBytes) : limitBytes_(limitBytes) {}

  // The picture under `key`, now the most recently used; empty when there is none.
  Glib::RefPtr<Gdk::Pixbuf> find(const std::string& key);
  // A picture larger than the whole limit is not kept.
  void put(const std::string& key, Glib::RefPtr<Gdk::Pixbuf> picture);

  std::size_t totalBytes() const { return totalBytes_; }
  std::size_t count() const { return index_.size(); }

  static std::size_t bytesOf(const Glib::RefPtr<Gdk::Pixbuf>& picture);

 private:
  using Item = std::pair<std::string, Glib::RefPtr<Gdk::Pixbuf>>;

  const std::size_t limitBytes_;
  std::list<Item> byUse_;  // most recent first
  std::unordered_map<std::string, std::list<Item>::iterator> index_;
  std::size_t totalBytes_ = 0;
};

}  // namespace images
