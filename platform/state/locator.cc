/*
 * Keeps one entry per controller type from its registration to the end of a route. put records the
 * factory and the current route, findEntry creates the controller at the first lookup and notes
 * the route current then as its owner, and removeRoute and the destructor close controllers newest
 * first.
 */
#include "state/locator.h"

#include <algorithm>

namespace state {

Locator::~Locator() {
  std::vector<Entry*> living;
  for (auto& [type, entry] : entries_) {
    if (entry.instance) living.push_back(&entry);
  }
  std::sort(living.begin(), living.end(),
            [](const Entry* a, const Entry* b) { return a->createdAt > b->createdAt; });
  for (Entry* entry : living) close(*entry->instance);
}

void Locator::put(std::type_index type, std::string name, Factory factory) {
  if (entries_.contains(type)) return;
  Entry entry;
  entry.name = std::move(name);
  entry.factory = std::move(factory);
  entry.registeredBy = currentRoute();
  entries_.emplace(type, std::move(entry));
}

std::shared_ptr<Controller> Locator::findEntry(std::type_index type) {
  auto it = entries_.find(type);
  if (it == entries_.end()) {
    throw LookupError(devlog::className(type) + " is not registered; open its route first");
  }
  Entry& entry = it->second;
  if (entry.instance) return entry.instance;

  std::shared_ptr<Controller> controller = entry.factory();
  // Stored before onInit, so a lookup of the same type from there gets this instance instead of a
  // second one.
  entry.instance = controller;
  entry.owner = currentRoute();
  // Numbered after the factory returns: a controller first looked up inside that factory has the
  // lower number and closes after its user.
  entry.createdAt = ++creations_;
  controller->onInit();
  if (hooks_.created) hooks_.created(controller);
  return controller;
}

void Locator::removeRoute(RouteId route) {
  std::vector<std::pair<std::type_index, std::uint64_t>> closing;
  std::vector<std::type_index> forgotten;
  for (auto& [type, entry] : entries_) {
    // Once created, the owner decides: registered under route 2 but first looked up under route 3,
    // a controller goes with 3.
    if (entry.instance && entry.owner == route) {
      closing.emplace_back(type, entry.createdAt);
    } else if (!entry.instance && entry.registeredBy == route) {
      forgotten.push_back(type);
    }
  }
  for (const auto& type : forgotten) entries_.erase(type);
  std::sort(closing.begin(), closing.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [type, order] : closing) {
    auto it = entries_.find(type);
    // An earlier onClose may have changed the entries, hence the fresh lookup by type.
    if (it == entries_.end()) continue;
    // Removed before onClose runs, so a lookup from onClose cannot revive it.
    std::shared_ptr<Controller> controller = std::move(it->second.instance);
    entries_.erase(it);
    close(*controller);
  }
}

void Locator::close(Controller& controller) {
  if (controller.closed_) return;
  controller.closed_ = true;
  controller.onClose();
}

}  // namespace state
