// The newest feed with 10,000 pictures from a server on 127.0.0.1, scrolled from top to
// bottom in the whole app: the most tiles alive at once, the memory it costs over an empty
// feed, and for each scroll step the frame that shows it, timed by the frame clock: from the
// change to the end of that frame, and the frame's own work. Every run happens in a fresh
// process (this program started again), so its memory is its own. Needs a display: run under
// xvfb-run.
#include "app/common/app_config.h"
#include "app/modules/widgets/catalogue_grid_view.h"
#include "app_harness.h"
#include "catalogue_thread.h"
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
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using nlohmann::json;
using testing_support::ScriptedServer;

constexpr int kPictures = 10000;
constexpr int kPageSize = 100;

long statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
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

crayonia::CatalogueGridView& shownGrid(testing_support::AppHarness& app) {
  crayonia::CatalogueGridView* grid = nullptr;
  testing_support::runUntil([&] {
    auto grids = testing_support::findAll<crayonia::CatalogueGridView>(app.window());
    grid = grids.empty() ? nullptr : grids.front();
    return grid && !grid->showsPlaceholder() && grid->grid().tileWidth() > 0;
  });
  return *grid;
}

// The frames of a window's frame clock: when the latest began and ended.
class FrameWatch {
 public:
  explicit FrameWatch(Gtk::Widget& widget) : clock_(gtk_widget_get_frame_clock(widget.gobj())) {
    began_ =
        g_signal_connect(clock_, "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                           static_cast<FrameWatch*>(self)->start_ = g_get_monotonic_time();
                         }),
                         this);
    ended_ = g_signal_connect(clock_, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                                static_cast<FrameWatch*>(self)->end_ = g_get_monotonic_time();
                              }),
                              this);
  }
  ~FrameWatch() {
    g_signal_handler_disconnect(clock_, began_);
    g_signal_handler_disconnect(clock_, ended_);
  }
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  // Waits for the first frame begun at `since` or later to end; false when none did in time.
  bool waitForFrameSince(gint64 since) {
    return testing_support::runUntil([&] { return start_ >= since && end_ >= start_; },
                                     std::chrono::seconds(2));
  }
  gint64 start() const { return start_; }
  gint64 end() const { return end_; }

 private:
  GdkFrameClock* clock_;
  gulong began_ = 0;
  gulong ended_ = 0;
  gint64 start_ = 0;
  gint64 end_ = 0;
};

double at(std::vector<double>& values, int percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

// One run in this process: the feed with `pictures` pictures, scrolled to its end. Writes its
// figures as one line of JSON.
int runScroll(std::size_t pictures) {
  // On a thread of its own: the server's work must not count as the app's.
  bench::CatalogueThread server(
      [pictures](ScriptedServer& scripted) { serveFeed(scripted, pictures); });
  crayonia::AppConfig::ScopedServerRoot root(server.root());
  testing_support::AppHarness app;
  auto& view = shownGrid(app);
  auto& grid = view.grid();
  auto adjustment = grid.get_vadjustment();
  FrameWatch frames(app.window());

  std::vector<double> toFrame;
  std::vector<double> frameWork;
  std::size_t mostTiles = 0;
  const int rowsInView =
      static_cast<int>(std::ceil(grid.get_allocated_height() / double(grid.tileHeight()))) + 1;
  // Scroll by a third of a tile per step, as a touchpad does, until the last page is in.
  while (pictures > 0 &&
         (grid.count() < pictures ||
          adjustment->get_value() + adjustment->get_page_size() < adjustment->get_upper() - 1)) {
    const double before = adjustment->get_value();
    const gint64 change = g_get_monotonic_time();
    adjustment->set_value(before + grid.tileHeight() / 3.0);
    if (adjustment->get_value() != before && frames.waitForFrameSince(change)) {
      toFrame.push_back(double(frames.end() - change) / 1000.0);
      frameWork.push_back(double(frames.end() - frames.start()) / 1000.0);
    } else {
      // At the end of what has arrived: wait for the next page.
      const std::size_t count = grid.count();
      testing_support::runUntil([&] { return grid.count() > count; }, std::chrono::seconds(5));
    }
    mostTiles = std::max(mostTiles, grid.tilesMade());
    // Let pages and pictures arrive, as they would between frames.
    testing_support::runUntil([] { return false; }, std::chrono::milliseconds(1));
  }
  // What the run keeps once it settles.
  testing_support::runUntil([] { return false; }, std::chrono::milliseconds(300));
  const json figures{{"steps", toFrame.size()},
                     {"change_to_frame_p50_ms", at(toFrame, 50)},
                     {"change_to_frame_p95_ms", at(toFrame, 95)},
                     {"change_to_frame_max_ms", at(toFrame, 100)},
                     {"frame_work_p50_ms", at(frameWork, 50)},
                     {"frame_work_p95_ms", at(frameWork, 95)},
                     {"frame_work_max_ms", at(frameWork, 100)},
                     {"tiles_most", mostTiles},
                     {"tiles_allowed", (rowsInView + 2) * 4},
                     {"resident_kb", statusKilobytes("VmRSS")},
                     {"peak_resident_kb", statusKilobytes("VmHWM")}};
  std::cout << figures.dump() << std::endl;
  return 0;
}

// This program started again to make one run; its figures.
json runInFreshProcess(const std::string& self, std::size_t pictures) {
  std::string argument = "--scroll-run=" + std::to_string(pictures);
  gchar* argv[] = {const_cast<gchar*>(self.c_str()), argument.data(), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, nullptr,
                    &status, &error)) {
    const std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start a run: " + reason);
  }
  const std::string text = out ? out : "";
  g_free(out);
  const auto line = text.rfind('{');
  if (!g_spawn_check_wait_status(status, nullptr) || line == std::string::npos) {
    throw std::runtime_error("a run failed: " + text);
  }
  return json::parse(text.substr(line));
}

void ScrollTenThousandPictures(benchmark::State& state, const std::string& self) {
  for (auto _ : state) {
    // An empty feed, as the base of the memory figure.
    const json empty = runInFreshProcess(self, 0);
    const json full = runInFreshProcess(self, kPictures);
    for (const char* name : {"steps", "change_to_frame_p50_ms", "change_to_frame_p95_ms",
                             "change_to_frame_max_ms", "frame_work_p50_ms", "frame_work_p95_ms",
                             "frame_work_max_ms", "tiles_most", "tiles_allowed"}) {
      state.counters[name] = full.at(name).get<double>();
    }
    state.counters["resident_MB"] = full.at("resident_kb").get<double>() / 1024.0;
    state.counters["peak_resident_MB"] = full.at("peak_resident_kb").get<double>() / 1024.0;
    state.counters["memory_over_empty_MB"] =
        (full.at("resident_kb").get<double>() - empty.at("resident_kb").get<double>()) / 1024.0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--scroll-run=", 0) == 0) {
      testing_support::useTemporaryHome();
      setenv("NO_AT_BRIDGE", "1", 1);
      int gtkArgc = 1;
      if (!gtk_init_check(&gtkArgc, &argv)) return 1;
      Gtk::Main::init_gtkmm_internals();
      Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
      return runScroll(std::stoul(word.substr(13)));
    }
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark(
      "ScrollTenThousandPictures",
      [&](benchmark::State& state) { ScrollTenThousandPictures(state, self); })
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
