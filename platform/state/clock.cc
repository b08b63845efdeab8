/*
 * Runs delayed actions on the GLib main loop, or from a queue sorted by due time that moves only
 * through advance.
 */
#include "state/clock.h"

#include <glibmm/main.h>
#include <sigc++/signal.h>

#include <memory>

namespace state {

sigc::connection MainLoopClock::after(std::chrono::milliseconds span,
                                      std::function<void()> action) {
  return Glib::signal_timeout().connect(
      [action = std::move(action)] {
        action();
        return false;
      },
      static_cast<unsigned>(span.count()));
}

struct ManualClock::Pending {
  sigc::signal<void()> fire;
};

sigc::connection ManualClock::after(std::chrono::milliseconds span, std::function<void()> action) {
  auto pending = std::make_shared<Pending>();
  sigc::connection connection = pending->fire.connect(std::move(action));
  // Disconnecting the slot leaves this entry queued; when it falls due it fires nothing.
  pending_.emplace(now_ + span, std::move(pending));
  return connection;
}

void ManualClock::advance(std::chrono::milliseconds span) {
  const auto target = now_ + span;
  // Reads the queue afresh each turn, so an action at 30 that asks for 50 more runs at 80 within
  // the same advance(100).
  while (!pending_.empty() && pending_.begin()->first <= target) {
    auto due = pending_.begin();
    now_ = due->first;
    std::shared_ptr<Pending> pending = std::move(due->second);
    pending_.erase(due);
    pending->fire.emit();
  }
  now_ = target;
}

}  // namespace state
