// Which of a fixed number of tabs is selected; shared by a tab strip and its pages.
#pragma once

#include "state/observable.h"

#include <algorithm>

namespace state {

class TabSelection {
 public:
  explicit TabSelection(int count, int initial = 0)
      : count_(count), index_(std::clamp(initial, 0, count - 1)) {}

  int count() const { return count_; }
  int index() const { return index_.get(); }
  // Out-of-range indices are clamped to the first or last tab.
  void select(int index) { index_.set(std::clamp(index, 0, count_ - 1)); }
  void next() { select(index() + 1); }
  void previous() { select(index() - 1); }

  sigc::connection observe(sigc::slot<void(const int&)> reader) {
    return index_.observe(std::move(reader));
  }

 private:
  int count_;
  Observable<int> index_;
};

}  // namespace state
