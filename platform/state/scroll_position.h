// The scroll offset of a list, shared between the screen that scrolls it and the controller
// that listens to it.
#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

namespace state {

class ScrollPosition {
 public:
  double offset() const { return offset_; }
  // Listeners hear every change of the offset, in either direction.
  void setOffset(double offset) {
    if (offset == offset_) return;
    offset_ = offset;
    changed_.emit();
  }
  sigc::connection addListener(sigc::slot<void()> listener) {
    return changed_.connect(std::move(listener));
  }

 private:
  double offset_ = 0;
  sigc::signal<void()> changed_;
};

}  // namespace state
