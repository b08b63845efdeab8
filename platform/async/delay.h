// Awaiting a time span on the main loop.
#pragma once

#include <chrono>
#include <coroutine>

namespace async {

class Delay {
 public:
  explicit Delay(std::chrono::milliseconds span) : span_(span) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine);
  void await_resume() const noexcept {}

 private:
  std::chrono::milliseconds span_;
};

// `co_await delay(0ms)` lets the main loop handle what is pending, then resumes.
inline Delay delay(std::chrono::milliseconds span) {
  return Delay(span);
}

// Resumes once the event being handled now is done, before the main loop handles the next
// input event.
class AfterThisEvent {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine) const;
  void await_resume() const noexcept {}
};

inline AfterThisEvent afterThisEvent() {
  return {};
}

}  // namespace async
