#include "process_setup.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// What the start puts on the heap finds its pages there already, and once released the heap's
// free top goes back to the system again.
TEST(ProcessSetup, TheStartsHeapIsFilledInAheadAndGivenBackOnceReleased) {
  if (sanitized()) GTEST_SKIP() << "the sanitizer's allocator replaces the heap";
  prepareProcess();
  const std::size_t pages = kStartHeap / static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<void*> blocks;
  const long before = pageFaults();
  for (std::size_t used = 0; used + 8192 < kStartHeap * 3 / 4; used += 4096) {
    blocks.push_back(std::malloc(4000));
    static_cast<char*>(blocks.back())[0] = 1;
  }
  EXPECT_LT(pageFaults() - before, static_cast<long>(pages / 10))
      << "of " << pages * 3 / 4 << " pages touched";

  for (void* block : blocks) std::free(block);
  EXPECT_GE(mallinfo2().keepcost, kStartHeap / 2) << "the free top is kept until released";
  releaseStartHeap();
  // A block freed next to the top has the heap trimmed, as glibc does after large frees.
  void* volatile next = std::malloc(std::size_t(100) << 10);
  std::free(next);
  EXPECT_LT(mallinfo2().keepcost, std::size_t(256) << 10) << "the free top is trimmed";
}

}  // namespace
