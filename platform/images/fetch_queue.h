// Lets a few fetches run at once. The others wait; a freed slot goes to the waiting entry of
// highest priority, and among equals to the one that came first. Priorities may change while
// an entry waits. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace images {

class FetchQueue {
 private:
  struct State;

 public:
  // A running fetch's place; the next entry gets it when the slot is destroyed.
  class Slot {
   public:
    explicit Slot(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Slot(Slot&&) noexcept = default;
    Slot& operator=(Slot&& other) noexcept;
    ~Slot();

   private:
    void release();
    std::shared_ptr<State> state_;
  };

  using Id = std::uint64_t;

  // Called once per entry: with a slot when its turn comes, with nothing when it is
  // withdrawn. It may be called inside enqueue(), withdraw() or a slot's release, so it should
  // only record the outcome and schedule what follows.
  using Grant = std::function<void(std::optional<Slot>)>;

  explicit FetchQueue(std::size_t slots);

  Id enqueue(int priority, Grant grant);
  void setPriority(Id id, int priority);
  // Does nothing for an entry that already has its slot.
  void withdraw(Id id);

  std::size_t waiting() const;
  std::size_t running() const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace images
