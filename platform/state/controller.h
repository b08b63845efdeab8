// The state holder of a screen, with a lifecycle the application root drives.
#pragma once

#include <memory>

namespace state {

class Controller : public std::enable_shared_from_this<Controller> {
 public:
  virtual ~Controller() = default;

  // Right after creation, before the screen that looked it up goes on building.
  virtual void onInit() {}
  // After the first frame in which the screen that created it was drawn.
  virtual void onReady() {}
  // When the route it belongs to leaves the navigation stack; it is removed afterwards.
  virtual void onClose() {}

  bool isClosed() const { return closed_; }

 protected:
  // A strong reference for coroutines, so that a late completion finds a live object.
  template <typename T>
  std::shared_ptr<T> shared() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 private:
  friend class Locator;
  bool closed_ = false;
};

}  // namespace state
