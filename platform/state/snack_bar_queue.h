// Snack bars shown one after another, in the order they were asked for.
#pragma once

#include "state/clock.h"

#include <gdkmm/rgba.h>
#include <sigc++/signal.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace state {

// A button on a snack bar; pressing it runs `run` and closes the bar.
struct SnackBarAction {
  std::string label;  // already translated
  std::function<void()> run;
};

struct SnackBar {
  std::string message;   // already translated
  std::string iconName;  // a symbolic icon of the icon theme
  Gdk::RGBA background;
  std::optional<SnackBarAction> action = std::nullopt;
};

class SnackBarQueue {
 public:
  static constexpr std::chrono::milliseconds kShowFor{2000};
  // Long enough to reach the button with the pointer or the keyboard.
  static constexpr std::chrono::milliseconds kShowWithActionFor{5000};

  explicit SnackBarQueue(Clock& clock) : clock_(clock) {}
  ~SnackBarQueue() { timer_.disconnect(); }
  SnackBarQueue(const SnackBarQueue&) = delete;
  SnackBarQueue& operator=(const SnackBarQueue&) = delete;

  // Joins the queue at once; shown now if nothing is showing.
  void show(SnackBar bar);
  // Closes the bar on screen early; the next one waiting follows. False when none showed.
  bool closeCurrent();
  // Runs the action of the bar on screen and closes the bar. False when it has none.
  bool runCurrentAction();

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
