// The service locator: one controller per type, registered lazily by bindings and created
// at the first lookup.
#pragma once

#include "log/developer_log.h"
#include "state/controller.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace state {

// Identifies a route of the navigation stack; 0 is no route.
using RouteId = std::uint64_t;

class LookupError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Locator {
 public:
  using Factory = std::function<std::shared_ptr<Controller>()>;

  struct Hooks {
    // The route a controller created now belongs to.
    std::function<RouteId()> currentRoute;
    // Runs for every new controller after its onInit.
    std::function<void(const std::shared_ptr<Controller>&)> created;
  };

  explicit Locator(Hooks hooks = {}) : hooks_(std::move(hooks)) {}
  ~Locator();
  Locator(const Locator&) = delete;
  Locator& operator=(const Locator&) = delete;

  // Stores `factory` for T unless T is registered already, in which case the existing
  // registration (and its controller, if created) stays.
  template <typename T>
  void lazyPut(std::function<std::shared_ptr<T>()> factory) {
    put(typeid(T), devlog::className(typeid(T)),
        [factory = std::move(factory)] { return std::static_pointer_cast<Controller>(factory()); });
  }
  template <typename T>
  void lazyPut() {
    lazyPut<T>([] { return std::make_shared<T>(); });
  }

  // The controller of type T, created (and initialised) now if this is the first lookup.
  // Throws LookupError when T is not registered.
  template <typename T>
  std::shared_ptr<T> find() {
    return std::static_pointer_cast<T>(findEntry(typeid(T)));
  }

  template <typename T>
  bool isRegistered() const {
    return entries_.contains(typeid(T));
  }
  template <typename T>
  bool isCreated() const {
    auto it = entries_.find(typeid(T));
    return it != entries_.end() && it->second.instance != nullptr;
  }

  // A route left the stack: closes and removes the controllers created while it was
  // current, and forgets the registrations it made that were never used.
  void removeRoute(RouteId route);

 private:
  struct Entry {
    std::string name;
    Factory factory;
    RouteId registeredBy = 0;
    std::shared_ptr<Controller> instance;
    RouteId owner = 0;            // the route current when the instance was created
    std::uint64_t createdAt = 0;  // creation order, for closing in reverse
  };

  void put(std::type_index type, std::string name, Factory factory);
  std::shared_ptr<Controller> findEntry(std::type_index type);
  RouteId currentRoute() const { return hooks_.currentRoute ? hooks_.currentRoute() : 0; }
  static void close(Controller& controller);

  Hooks hooks_;
  std::map<std::type_index, Entry> entries_;
  std::uint64_t creations_ = 0;
};

}  // namespace state
