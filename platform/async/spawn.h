// Starting work that nobody waits for.
#pragma once

#include "async/task.h"

#include <exception>
#include <string>

namespace async {

// Starts `task` now; it runs to its end on its own. A failure it does not catch goes to the
// process's one handler for uncaught failures, which writes it to the developer log.
void spawn(Task<void> task);

template <typename T>
void spawn(Task<T> task) {
  spawn([](Task<T> inner) -> Task<void> { co_await std::move(inner); }(std::move(task)));
}

// The text of a failure: what() of a standard exception, or a fixed text otherwise.
std::string describe(std::exception_ptr failure);

}  // namespace async
