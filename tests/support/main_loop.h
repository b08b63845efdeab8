// Running the GLib main loop in tests until something holds.
#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

using namespace std::chrono_literals;

// Iterates the default main context until `condition` holds or `deadline` passes; returns
// whether it held. Never sleeps a fixed time: it wakes for events and polls every few ms.
bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 10s);

// Handles everything that is ready now, without waiting.
void drainPending();

}  // namespace testing_support
