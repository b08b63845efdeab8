// A list that tells its readers about every change, and which part changed.
#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace state {

// Lets a reader bring its own copy up to date: adding 3 items to a list of 5 gives {Inserted, 5,
// 3}. A Reset means reading everything again, with `count` as the new size.
struct ListChange {
  enum class Kind { Inserted, Removed, Replaced, Reset };
  Kind kind;
  std::size_t position = 0;  // first index affected (Reset: 0)
  std::size_t count = 0;     // number of items inserted, removed or replaced

  bool operator==(const ListChange&) const = default;
};

// Each change is made to the items first and emitted afterwards, so a reader already sees the new
// list, and a removed or replaced item is gone by then.
template <typename T>
class ObservableList {
 public:
  ObservableList() = default;
  ObservableList(const ObservableList&) = delete;
  ObservableList& operator=(const ObservableList&) = delete;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](std::size_t index) const { return items_[index]; }
  const std::vector<T>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void add(T item) {
    items_.push_back(std::move(item));
    emit({ListChange::Kind::Inserted, items_.size() - 1, 1});
  }

  // One notification for the whole batch; none when `items` is empty.
  void addAll(std::vector<T> items) {
    if (items.empty()) return;
    // Taken before the insertion, while size() is still the index the first new item will get.
    const std::size_t position = items_.size();
    const std::size_t count = items.size();
    items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    emit({ListChange::Kind::Inserted, position, count});
  }

  // `position` must lie between 0 and size(); size() itself appends.
  void insert(std::size_t position, T item) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    emit({ListChange::Kind::Inserted, position, 1});
  }

  void replaceAt(std::size_t position, T item) {
    // at() throws std::out_of_range for a bad position, before anything is changed or emitted.
    items_.at(position) = std::move(item);
    emit({ListChange::Kind::Replaced, position, 1});
  }

  // `position` must be below size(), as erase() does not check it.
  void removeAt(std::size_t position) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    emit({ListChange::Kind::Removed, position, 1});
  }

  void clear() {
    if (items_.empty()) return;
    items_.clear();
    emit({ListChange::Kind::Reset, 0, 0});
  }

  // Emits a Reset even when the new items equal the old ones or both are empty, since nothing is
  // compared.
  void assign(std::vector<T> items) {
    items_ = std::move(items);
    // Counted in `items_`, because `items` has been moved from.
    emit({ListChange::Kind::Reset, 0, items_.size()});
  }

  sigc::connection observe(sigc::slot<void(const ListChange&)> reader) {
    return changed_.connect(std::move(reader));
  }

 private:
  void emit(const ListChange& change) { changed_.emit(change); }

  std::vector<T> items_;
  sigc::signal<void(const ListChange&)> changed_;
};

}  // namespace state
