// The stand-in catalogue server under 500 clients at once, each asking again as soon as it has
// its answer, for 30 s (CRAYONIA_SERVER_BENCH_SECONDS for a shorter run): answers and errors,
// latency from connect to the end of the answer, the server's processor time per answer, and its
// open descriptors before the load and once it is over.
#include "catalogue_harness.h"
#include "catalogue_index.h"
#include "http_load.h"
#include "main_loop.h"
#include "server_probes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

using crayonia::catalogue::CatalogueIndex;
using crayonia::catalogue::loadCatalogue;

std::chrono::milliseconds runLength() {
  const char* text = std::getenv("CRAYONIA_SERVER_BENCH_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

// What the app asks for: feeds, a search, books and pictures.
std::vector<std::string> targets(const CatalogueIndex& index) {
  const std::string picture = std::to_string(index.pictures.front().id);
  const std::string book = std::to_string(index.books.front().id);
  return {"/api/v1/coloring_images?page=1",
          "/api/v1/coloring_images/popular?page=2",
          "/vi/api/v1/coloring_images/search?q=c%C3%A2y",
          "/api/v1/coloring_books",
          "/api/v1/coloring_books/" + book,
          "/previews/" + picture + ".png",
          "/lines/" + picture + ".png"};
}

void ManyClientsAtOnce(benchmark::State& state) {
  const std::string catalogue = catalogue_testing::buildFixtureCatalogue();
  catalogue_testing::RunningServer server(catalogue);
  const int pid = server.process().id();
  if (server.get("/api/v1/coloring_images").status != 200) {
    state.SkipWithError("the server does not answer");
    return;
  }
  const std::size_t before = catalogue_testing::openDescriptors(pid);
  const std::chrono::microseconds cpuBefore = catalogue_testing::processorTime(pid);

  bench::LoadPlan plan;
  plan.port = server.port();
  plan.clients = static_cast<std::size_t>(state.range(0));
  plan.duration = runLength();
  plan.targets = targets(loadCatalogue(catalogue));
  bench::LoadResult result;
  for (auto _ : state) {
    result = bench::runLoad(plan);
    state.SetIterationTime(result.seconds);
  }

  const std::chrono::microseconds cpu = catalogue_testing::processorTime(pid) - cpuBefore;
  testing_support::runUntil([&] { return catalogue_testing::openDescriptors(pid) <= before; },
                            std::chrono::seconds(5));
  const std::size_t after = catalogue_testing::openDescriptors(pid);

  state.counters["clients"] = static_cast<double>(plan.clients);
  state.counters["answered"] = static_cast<double>(result.answered);
  state.counters["per_second"] = static_cast<double>(result.answered) / result.seconds;
  state.counters["errors"] = static_cast<double>(result.errors);
  state.counters["p50_ms"] = result.percentile(0.50);
  state.counters["p99_ms"] = result.percentile(0.99);
  state.counters["max_ms"] = result.percentile(1.0);
  // Unlike latency, hardly moved by whatever else runs on the machine.
  state.counters["server_cpu_us_per_answer"] =
      static_cast<double>(cpu.count()) /
      static_cast<double>(std::max<std::size_t>(result.answered, 1));
  state.counters["fds_before"] = static_cast<double>(before);
  state.counters["fds_after"] = static_cast<double>(after);
  for (const auto& [kind, count] : result.errorKinds) {
    std::cerr << "error: " << kind << " x" << count << "\n";
  }
}
BENCHMARK(ManyClientsAtOnce)
    ->Arg(500)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
