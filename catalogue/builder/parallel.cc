/*
 * Spreads indexed work over threads that draw the next index from one shared counter, so a slow
 * item holds up only the thread running it.
 */
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace crayonia::catalogue {

void runParallel(std::size_t count, int threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto worker = [&] {
    for (std::size_t i = next++; i < count && !failed; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
        failed = true;
      }
    }
  };
  // The calling thread works too: 8 threads for 3 items start only 2 extra.
  const int extra = std::max(0, std::min(threads, static_cast<int>(count)) - 1);
  std::vector<std::jthread> pool;
  for (int i = 0; i < extra; ++i) pool.emplace_back(worker);
  worker();
  // Joined before `failure` is read without the lock.
  pool.clear();  // joins
  if (failure) std::rethrow_exception(failure);
}

}  // namespace crayonia::catalogue
