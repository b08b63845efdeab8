// A value that tells its readers whenever it changes.
#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <concepts>
#include <utility>

namespace state {

template <typename T>
class Observable {
 public:
  Observable() = default;
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const { return value_; }
  const T& operator()() const { return value_; }

  // Readers hear of the new value only when it differs from the old one.
  void set(T value) {
    if constexpr (std::equality_comparable<T>) {
      if (value == value_) return;
    }
    value_ = std::move(value);
    changed_.emit(value_);
  }

  // The reader runs on every change until the connection is broken. A slot of a
  // sigc::trackable object (every widget) is disconnected when that object dies.
  sigc::connection observe(sigc::slot<void(const T&)> reader) {
    return changed_.connect(std::move(reader));
  }

 private:
  T value_{};
  sigc::signal<void(const T&)> changed_;
};

}  // namespace state
