// The fill tool's work on a 2048 x 2048 line art: making the guide (once per picture) and
// finding a region (once per tap), small and large.
#include "ring_line_art.h"
#include "widgets/fill_region.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = bench::kRingArtSize;

std::vector<std::uint8_t> lineArt() {
  auto surface = bench::ringLineArt(Cairo::FORMAT_A8);
  std::vector<std::uint8_t> coverage(std::size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    const unsigned char* row = surface->get_data() + y * surface->get_stride();
    std::copy(row, row + kSize, &coverage[std::size_t(y) * kSize]);
  }
  return coverage;
}

const std::vector<std::uint8_t>& art() {
  static const std::vector<std::uint8_t> coverage = lineArt();
  return coverage;
}

void BM_MakeGuide(benchmark::State& state) {
  for (auto _ : state) {
    widgets::FillGuide guide(art(), kSize, kSize);
    benchmark::DoNotOptimize(guide);
  }
}
BENCHMARK(BM_MakeGuide)->Unit(benchmark::kMillisecond);

// Arg 0: inside one ring; arg 1: the page around all rings (most of the picture).
void BM_Region(benchmark::State& state) {
  const widgets::FillGuide guide(art(), kSize, kSize);
  const int x = state.range(0) == 0 ? bench::ringCentre(0) : 60;
  const int y = state.range(0) == 0 ? bench::ringCentre(0) : 60;
  std::size_t area = 0;
  for (auto _ : state) {
    auto region = guide.regionAt(x, y);
    area = region ? region->area() : 0;
    benchmark::DoNotOptimize(region);
  }
  state.counters["area_px"] = double(area);
}
BENCHMARK(BM_Region)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
