/*
 * Maps the window's state to a lifecycle state and lists the steps between two states, relying on
 * the numeric order of the enum.
 */
#include "lifecycle.h"

namespace ui_engine {

const char* toString(LifecycleState state) {
  switch (state) {
    case LifecycleState::Resumed:
      return "resumed";
    case LifecycleState::Inactive:
      return "inactive";
    case LifecycleState::Hidden:
      return "hidden";
    case LifecycleState::Paused:
      return "paused";
    case LifecycleState::Detached:
      return "detached";
  }
  return "unknown";
}

LifecycleState lifecycleFor(bool shown, bool focused) {
  // Hidden is never returned here; it only appears as a step in lifecyclePath.
  if (!shown) return LifecycleState::Paused;
  return focused ? LifecycleState::Resumed : LifecycleState::Inactive;
}

std::vector<LifecycleState> lifecyclePath(LifecycleState from, LifecycleState to) {
  if (from == to || from == LifecycleState::Detached) return {};
  if (to == LifecycleState::Detached) return {to};
  std::vector<LifecycleState> path;
  int step = static_cast<int>(to) > static_cast<int>(from) ? 1 : -1;
  // Resumed (0) to Paused (3) yields Inactive, Hidden, Paused; ending one step past `to` keeps
  // `to` in the path.
  for (int s = static_cast<int>(from) + step; s != static_cast<int>(to) + step; s += step) {
    path.push_back(static_cast<LifecycleState>(s));
  }
  return path;
}

}  // namespace ui_engine
