/*
 * Hands a limited number of slots to waiting entries in order of priority. Enqueueing an entry or
 * releasing a slot runs pump(), which grants while slots are free. Each Slot shares ownership of
 * the state, so it can be released after the queue itself has gone.
 */
#include "images/fetch_queue.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace images {

// Both maps hold the same waiting ids: priorities supplies the number needed to rebuild an entry's
// key in waiting. Priorities 5 and 2 become -5 and -2, so 5 sorts first; equal ones sort by id.
struct FetchQueue::State : std::enable_shared_from_this<State> {
  using Order = std::pair<int, Id>;  // negated priority first, so the highest comes first

  void pump();

  std::size_t slots = 1;
  std::size_t running = 0;
  Id nextId = 1;
  bool pumping = false;
  std::map<Order, Grant> waiting;
  std::unordered_map<Id, int> priorities;
};

FetchQueue::Slot& FetchQueue::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::move(other.state_);
  }
  return *this;
}

FetchQueue::Slot::~Slot() {
  release();
}

void FetchQueue::Slot::release() {
  if (!state_) return;
  // Emptying state_ first makes a second release harmless, and the local copy keeps the state
  // alive through pump().
  auto state = std::move(state_);
  --state->running;
  state->pump();
}

void FetchQueue::State::pump() {
  // A grant may free its slot at once, which calls here again; the outer loop carries on.
  if (pumping) return;
  pumping = true;
  while (running < slots && !waiting.empty()) {
    auto first = waiting.begin();
    // The entry leaves both maps before its grant runs, since the grant may call back into the
    // queue.
    Grant grant = std::move(first->second);
    priorities.erase(first->first.second);
    waiting.erase(first);
    ++running;
    grant(Slot(shared_from_this()));
  }
  pumping = false;
}

FetchQueue::FetchQueue(std::size_t slots) : state_(std::make_shared<State>()) {
  state_->slots = std::max<std::size_t>(slots, 1);
}

FetchQueue::Id FetchQueue::enqueue(int priority, Grant grant) {
  const Id id = state_->nextId++;
  state_->waiting.emplace(State::Order{-priority, id}, std::move(grant));
  state_->priorities.emplace(id, priority);
  state_->pump();
  return id;
}

void FetchQueue::setPriority(Id id, int priority) {
  auto known = state_->priorities.find(id);
  if (known == state_->priorities.end() || known->second == priority) return;
  // Rekeying the node keeps the id, so the entry keeps its seniority among equals.
  auto node = state_->waiting.extract(State::Order{-known->second, id});
  node.key() = State::Order{-priority, id};
  state_->waiting.insert(std::move(node));
  known->second = priority;
}

void FetchQueue::withdraw(Id id) {
  auto known = state_->priorities.find(id);
  if (known == state_->priorities.end()) return;
  auto node = state_->waiting.extract(State::Order{-known->second, id});
  state_->priorities.erase(known);
  node.mapped()(std::nullopt);
}

std::size_t FetchQueue::waiting() const {
  return state_->waiting.size();
}

std::size_t FetchQueue::running() const {
  return state_->running;
}

}  // namespace images
