// The fill tool's work on a 2048 x 2048 line art: making the guide (once per picture) and
// finding a region (once per tap), small and large.
#include "widgets/fill_region.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 2048;

// Rings of several sizes in a grid, with a frame around all: shapes of every size.
std::vector<std::uint8_t> lineArt() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_A8, kSize, kSize);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgba(0, 0, 0, 1);
  cr->set_line_width(8);
  cr->rectangle(16, 16, kSize - 32, kSize - 32);
  cr->stroke();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      cr->arc(128 + x * 256, 128 + y * 256, 40 + (x + y) * 5, 0, 6.2832);
      cr->stroke();
    }
  }
  surface->flush();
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
  const int x = state.range(0) == 0 ? 128 : 60;
  const int y = state.range(0) == 0 ? 128 : 60;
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
