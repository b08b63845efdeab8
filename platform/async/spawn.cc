/*
 * Runs a task with no awaiter by wrapping it in a root coroutine that owns it, and turns a failure
 * that escapes it into a line in the developer log.
 */
#include "async/spawn.h"

#include "log/developer_log.h"

#include <glibmm/exception.h>

namespace async {
namespace {

// A root coroutine that starts at once and frees its own frame when it ends.
struct Detached {
  struct promise_type {
    Detached get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    // Not suspending at the end lets the frame, and the task held in it, be freed without an
    // owner.
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // runDetached catches what the task throws, so this is reached only when reporting the failure
    // throws itself.
    void unhandled_exception() noexcept { std::terminate(); }
  };
};

void reportUncaught(std::exception_ptr failure) {
  devlog::error("UncaughtErrorHandler", describe(failure));
}

Detached runDetached(Task<void> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUncaught(std::current_exception());
  }
}

}  // namespace

void spawn(Task<void> task) {
  runDetached(std::move(task));
}

std::string describe(std::exception_ptr failure) {
  try {
    // Rethrowing is the way to learn the type behind the pointer, which must not be null.
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (const Glib::Exception& error) {
    return error.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace async
