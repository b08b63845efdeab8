/*
 * Brings waiting bars to the screen one at a time: showNext() takes the front one and starts a
 * timer that calls it again, until none is left and the current bar is cleared.
 */
#include "state/snack_bar_queue.h"

namespace state {

void SnackBarQueue::show(SnackBar bar) {
  waiting_.push_back(std::move(bar));
  if (!current_) showNext();
}

bool SnackBarQueue::closeCurrent() {
  if (!current_) return false;
  // Otherwise the closed bar's timer would cut the next one short.
  timer_.disconnect();
  showNext();
  return true;
}

bool SnackBarQueue::runCurrentAction() {
  if (!current_ || !current_->action) return false;
  // The bar goes first: the action may show a bar of its own.
  std::function<void()> run = current_->action->run;
  closeCurrent();
  if (run) run();
  return true;
}

void SnackBarQueue::showNext() {
  if (waiting_.empty()) {
    current_.reset();
  } else {
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    timer_ = clock_.after(current_->action ? kShowWithActionFor : kShowFor, [this] { showNext(); });
  }
  changed_.emit();
}

}  // namespace state
