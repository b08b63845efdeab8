// Work spread over threads.
#pragma once

#include <cstddef>
#include <functional>

namespace crayonia::catalogue {

// Calls `work(i)` for every i in [0, count) on `threads` threads and returns when all are done.
// The first exception any call throws is thrown here, after the others have finished.
void runParallel(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

}  // namespace crayonia::catalogue
