/*
 * Holds pictures in a list ordered by use, with index_ pointing into it.
 */
#include "images/memory_cache.h"

namespace images {

std::size_t MemoryCache::bytesOf(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  return static_cast<std::size_t>(picture->get_rowstride()) *
         static_cast<std::size_t>(picture->get_height());
}

Glib::RefPtr<Gdk::Pixbuf> MemoryCache::find(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return {};
  // Splicing moves the node without invalidating the iterator in index_.
  byUse_.splice(byUse_.begin(), byUse_, it->second);
  return it->second->second;
}

void MemoryCache::put(const std::string& key, Glib::RefPtr<Gdk::Pixbuf> picture) {
  if (auto it = index_.find(key); it != index_.end()) {
    totalBytes_ -= bytesOf(it->second->second);
    byUse_.erase(it->second);
    index_.erase(it);
  }
  const std::size_t bytes = bytesOf(picture);
  // Past this check the loop below cannot empty the list and go on: with nothing left the total is
  // 0, and the picture fits.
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

}  // namespace images
