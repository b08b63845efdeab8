#include "process_setup.h"

#include <glib.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// glibc's own, which a fixed mmap threshold keeps.
constexpr int kTrimThreshold = 128 * 1024;
constexpr std::size_t kMmapThreshold = 128 * 1024;
// Below the mmap threshold, so the blocks come from the heap itself.
constexpr std::size_t kBlock = 64 * 1024;

// Grows the heap's free top by kStartHeap and has its pages filled in at once; kept, not
// trimmed, until releaseStartHeap.
void growStartHeap() {
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kStartHeap + kStartHeap / 2));
  // Kept where the compiler must assume they are used: blocks allocated and freed unseen
  // may be taken out altogether.
  std::array<void* volatile, kStartHeap / kBlock> blocks{};
  for (auto& block : blocks) block = std::malloc(kBlock - 2 * sizeof(std::size_t));
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) std::free(*block);
#ifdef MADV_POPULATE_WRITE
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = (end - mallinfo2().keepcost + page - 1) & ~(page - 1);
  // Older kernels lack it; the pages are then filled in as they are first touched.
  if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

void prepareProcess() {
  g_setenv("GDK_GL", "disable", FALSE);
  // A fixed threshold: glibc would otherwise raise it after the first large free, and keep
  // later pictures in a heap that seldom shrinks.
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_ARENA_MAX, 2);
  growStartHeap();
}

void releaseStartHeap() {
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
