// The application lifecycle as a function of the window's state.
#pragma once

#include "ui_engine/host.h"

#include <vector>

namespace ui_engine {

LifecycleState lifecycleFor(bool shown, bool focused);

// The states passed through on the way from `from` to `to`, ending with `to`, in order:
// Resumed, Inactive, Hidden and Paused are a ladder that is never skipped; Detached is
// reached directly and never left. Empty when nothing changes.
std::vector<LifecycleState> lifecyclePath(LifecycleState from, LifecycleState to);

}  // namespace ui_engine
