// The newest feed with 10,000 pictures from a server on 127.0.0.1, scrolled from top to
// bottom in the whole app: the most tiles alive at once, the memory it costs over an empty
// feed, and the main thread's time per scroll step. Needs a display: run under xvfb-run.
#include "app/common/app_config.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "app_harness.h"
#include "main_loop.h"
#include "pictures.h"
#include "scripted_server.h"
#include "temp_home.h"
#include "widgets.h"

#include <benchmark/benchmark.h>
#include <gtkmm/main.h>
#include <gtkmm/settings.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace {

using nlohmann::json;
using testing_support::ScriptedServer;

constexpr int kPictures = 10000;
constexpr int kPageSize = 100;

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

std::string preview() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 160, 200);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0.9, 0.5, 0.2);
  cr->arc(80, 100, 60, 0, 6.3);
  cr->fill();
  return testing_support::pngOf(surface);
}

void serveFeed(ScriptedServer& server, std::size_t total) {
  const std::string picture = preview();
  const std::string root = server.root();
  server.setScript([picture, root, total](const ScriptedServer::Request& request) {
    if (request.path.rfind("/previews/", 0) == 0) {
      return ScriptedServer::Response{200, picture, "image/png"};
    }
    const std::size_t page = std::stoul(request.query.at("page"));
    json list = json::array();
    for (std::size_t i = (page - 1) * kPageSize; i < std::min(total, page * kPageSize); ++i) {
      list.push_back({{"id", i + 1},
                      {"name", "Picture " + std::to_string(i)},
                      {"image_url", root + "previews/" + std::to_string(i) + ".png"},
                      {"coloring_url", root + "lines/" + std::to_string(i) + ".png"},
                      {"created_at", "c"},
                      {"updated_at", "u"}});
    }
    const std::size_t pages = (total + kPageSize - 1) / kPageSize;
    return ScriptedServer::Response{
        200, json{{"pagination", {{"total_pages", pages}}}, {"coloring_images", list}}.dump()};
  });
}

// The server runs on a thread of its own, with its own main loop, as a separate process would:
// its work must not count as the app's.
class ServerThread {
 public:
  explicit ServerThread(std::size_t total) {
    std::promise<std::string> ready;
    auto root = ready.get_future();
    thread_ = std::thread([this, total, &ready] {
      GMainContext* context = g_main_context_new();
      g_main_context_push_thread_default(context);
      loop_ = g_main_loop_new(context, FALSE);
      {
        ScriptedServer server;
        serveFeed(server, total);
        ready.set_value(server.root());
        g_main_loop_run(loop_);
      }
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    });
    root_ = root.get();
  }
  ~ServerThread() {
    g_main_loop_quit(loop_);
    thread_.join();
  }
  const std::string& root() const { return root_; }

 private:
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::string root_;
};

crayonia::CatalogueGridView& shownGrid(testing_support::AppHarness& app) {
  crayonia::CatalogueGridView* grid = nullptr;
  testing_support::runUntil([&] {
    auto grids = testing_support::findAll<crayonia::CatalogueGridView>(app.window());
    grid = grids.empty() ? nullptr : grids.front();
    return grid && !grid->showsPlaceholder() && grid->grid().tileWidth() > 0;
  });
  return *grid;
}

void ScrollTenThousandPictures(benchmark::State& state) {
  for (auto _ : state) {
    // The cost of an empty feed first, as the base for the memory figure.
    long emptyKb = 0;
    {
      ServerThread server(0);
      crayonia::AppConfig::ScopedServerRoot root(server.root());
      testing_support::AppHarness app;
      shownGrid(app);
      testing_support::runUntil([] { return false; }, std::chrono::milliseconds(200));
      emptyKb = residentKilobytes();
    }

    ServerThread server(kPictures);
    crayonia::AppConfig::ScopedServerRoot root(server.root());
    testing_support::AppHarness app;
    auto& view = shownGrid(app);
    auto& grid = view.grid();
    auto adjustment = grid.get_vadjustment();

    std::vector<double> steps;
    std::size_t mostTiles = 0;
    // Rows that can be partly in view at once.
    const int rowsInView =
        static_cast<int>(std::ceil(grid.get_allocated_height() / double(grid.tileHeight()))) + 1;
    // Scroll by a third of a tile per step, as a touchpad does, until the last page is in.
    while (grid.count() < static_cast<std::size_t>(kPictures) ||
           adjustment->get_value() + adjustment->get_page_size() < adjustment->get_upper() - 1) {
      const auto start = std::chrono::steady_clock::now();
      adjustment->set_value(adjustment->get_value() + grid.tileHeight() / 3.0);
      testing_support::drainPending();
      steps.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
      mostTiles = std::max(mostTiles, grid.tilesMade());
      // Let pages and pictures arrive, as they would between frames.
      testing_support::runUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    const long fullKb = residentKilobytes();
    std::sort(steps.begin(), steps.end());
    state.counters["steps"] = static_cast<double>(steps.size());
    state.counters["step_p95_ms"] = steps[steps.size() * 95 / 100];
    state.counters["step_max_ms"] = steps.back();
    state.counters["tiles_most"] = static_cast<double>(mostTiles);
    state.counters["tiles_allowed"] = static_cast<double>((rowsInView + 2) * 4);
    state.counters["memory_over_empty_MB"] = (fullKb - emptyKb) / 1024.0;
  }
}
BENCHMARK(ScrollTenThousandPictures)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  testing_support::useTemporaryHome();
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(&argc, &argv)) return 1;
  Gtk::Main::init_gtkmm_internals();
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
