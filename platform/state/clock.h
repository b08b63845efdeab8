// Timers behind an interface, so that time-driven behaviour can be tested without waiting.
#pragma once

#include <sigc++/connection.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace state {

class Clock {
 public:
  virtual ~Clock() = default;
  // Runs `action` once after `span`; disconnecting the result cancels it.
  virtual sigc::connection after(std::chrono::milliseconds span, std::function<void()> action) = 0;
};

// Real time on the GLib main loop.
class MainLoopClock final : public Clock {
 public:
  sigc::connection after(std::chrono::milliseconds span, std::function<void()> action) override;
};

// Time that moves only when told to.
class ManualClock final : public Clock {
 public:
  sigc::connection after(std::chrono::milliseconds span, std::function<void()> action) override;
  // Moves time forward, running every action that falls due, in order of due time.
  void advance(std::chrono::milliseconds span);
  std::chrono::milliseconds now() const { return now_; }

 private:
  struct Pending;
  std::chrono::milliseconds now_{0};
  std::multimap<std::chrono::milliseconds, std::shared_ptr<Pending>> pending_;
};

}  // namespace state
