// Running one asynchronous operation to its end in a test (for test programs that link
// platform_async).
#pragma once

#include "async/spawn.h"
#include "async/task.h"
#include "main_loop.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace testing_support {

// Runs `task` on the main loop until it ends; hands back its value or throws its failure.
template <typename T>
T finish(async::Task<T> task, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct Outcome {
    std::optional<Stored> value;
    std::exception_ptr failure;
    bool done = false;
  };
  // Shared, so a task that outlives a missed deadline still writes into live memory.
  auto outcome = std::make_shared<Outcome>();
  async::spawn([](async::Task<T> inner, std::shared_ptr<Outcome> outcome) -> async::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(inner);
        outcome->value.emplace();
      } else {
        outcome->value.emplace(co_await std::move(inner));
      }
    } catch (...) {
      outcome->failure = std::current_exception();
    }
    outcome->done = true;
  }(std::move(task), outcome));
  if (!runUntil([&] { return outcome->done; }, deadline)) {
    throw std::runtime_error("the operation did not end in time");
  }
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

// The text of the failure `task` ends with; empty when it succeeds.
template <typename T>
std::string failureOf(async::Task<T> task) {
  try {
    finish(std::move(task));
  } catch (const std::exception& failure) {
    return failure.what();
  }
  return {};
}

}  // namespace testing_support
