// Decoding a page of 1,000 catalogue records against the bare JSON parse of the same body, and
// the newest feed's whole first-page load of such a page from a server on 127.0.0.1.
#include "app/common/app_config.h"
#include "app/common/mixin/error_handling_mixin.h"
#include "app/data/models/coloring_model.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "scripted_server.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using nlohmann::json;

// The ids start at 100000, so pageOf(1000) ends with id 100999, named "Picture number 999".
// total_pages stays 10 whatever the count, while per_page follows it.
std::string pageOf(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    list.push_back({{"id", 100000 + i},
                    {"name", "Picture number " + n},
                    {"image_url", "https://catalogue.example/images/preview/" + n + ".png"},
                    {"coloring_url", "https://catalogue.example/images/lines/" + n + ".png"},
                    {"created_at", "2024-05-01T10:20:30.000000Z"},
                    {"updated_at", "2024-05-02T11:21:31.000000Z"}});
  }
  return json{{"pagination", {{"total_pages", 10}, {"page", 1}, {"per_page", count}}},
              {"coloring_images", list}}
      .dump();
}

// The baseline for ParseAndDecode: both build the same body before the timed loop, so the gap
// between them is the cost of turning parsed elements into records.
void ParseOnly(benchmark::State& state) {
  const std::string body = pageOf(1000);
  for (auto _ : state) {
    json parsed = json::parse(body);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

void ParseAndDecode(benchmark::State& state) {
  const std::string body = pageOf(1000);
  for (auto _ : state) {
    const json parsed = json::parse(body);
    // Made afresh and without a reserve, so the vector's growth is part of the decoding time.
    std::vector<crayonia::ColoringImage> records;
    for (const json& element : parsed["coloring_images"]) {
      records.push_back(crayonia::ColoringImage::fromJson(element));
    }
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(ParseAndDecode)->Unit(benchmark::kMillisecond);

// Answers at once that there is a network, so the load does not depend on the machine's own
// connection.
class Online : public net::Reachability {
 public:
  async::Task<net::Connection> connection() override { co_return net::Connection::Network; }
};

void FirstPageOfThousandRecords(benchmark::State& state) {
  testing_support::ScriptedServer server;
  server.respond("/api/v1/coloring_images", {200, pageOf(1000)});
  // Declared after the server, so this override and the next are undone before the server is
  // destroyed.
  crayonia::AppConfig::ScopedServerRoot root(server.root());
  crayonia::ErrorHandlingMixin::ScopedReachability online(std::make_shared<Online>());
  for (auto _ : state) {
    // A new controller for each iteration, so every load starts without the images of the last.
    auto controller = std::make_shared<crayonia::NewestImageController>();
    bool done = false;
    // The lambda captures nothing: the coroutine keeps its parameters in its own frame, whereas
    // captures would die with the temporary lambda at the first suspension.
    async::spawn([](std::shared_ptr<crayonia::NewestImageController> controller,
                    bool& done) -> async::Task<void> {
      co_await controller->getNewestImage();
      done = true;
    }(controller, done));
    testing_support::runUntil([&] { return done; });
    // Keeps a load that failed early from passing as a fast one.
    if (controller->images.size() != 1000) state.SkipWithError("the page did not load");
  }
}
// Real time, because waiting on the main loop uses no processor time.
BENCHMARK(FirstPageOfThousandRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
