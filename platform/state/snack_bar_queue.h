// Snack bars shown one after another, in the order they were asked for.
#pragma once

#include "state/clock.h"

#include <gdkmm/rgba.h>
#include <sigc++/signal.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace state {

struct SnackBar {
  std::string message;   // already translated
  std::string iconName;  // a symbolic icon of the icon theme
  Gdk::RGBA background;
};

class SnackBarQueue {
 public:
  static constexpr std::chrono::milliseconds kShowFor{2000};

  explicit SnackBarQueue(Clock& clock) : clock_(clock) {}
  ~SnackBarQueue() { timer_.disconnect(); }
  SnackBarQueue(const SnackBarQueue&) = delete;
  SnackBarQueue& operator=(const SnackBarQueue&) = delete;

  // Joins the queue at once; shown now if nothing is showing.
  void show(SnackBar bar);
  // Closes the bar on screen early; the next one waiting follows. False when none showed.
  bool closeCurrent();

  const std::optional<SnackBar>& current() const { return current_; }
  bool isShowingOrWaiting() const { return current_.has_value() || !waiting_.empty(); }

  // Emitted whenever the bar on screen changes (to another bar or to none).
  sigc::signal<void()>& signalChanged() { return changed_; }

 private:
  void showNext();

  Clock& clock_;
  std::deque<SnackBar> waiting_;
  std::optional<SnackBar> current_;
  sigc::connection timer_;
  sigc::signal<void()> changed_;
};

}  // namespace state
