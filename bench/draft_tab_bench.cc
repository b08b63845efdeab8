// The Draft tab with 200 drafts of 1280x720 drawings in a real database, each kept with its
// 2,000 strokes and its line art as a paint screen opens it again, in the whole app: how
// long after the tab is opened its first screen of pictures shows, the longest the main loop is
// held up meanwhile, the main thread's time per step while scrolling to the end, and the memory
// it costs. Times on the wall clock include what other processes of a busy machine take from
// the main thread; "work" is the main thread's own processor time. Needs a display: run under
// xvfb-run.
#include "app/data/models/draft_image.h"
#include "app/helper/drawing_codec.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_widget.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/draft_picture_loader.h"
#include "app_harness.h"
#include "finish.h"
#include "main_loop.h"
#include "temp_home.h"
#include "widgets.h"

#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/main.h>
#include <gtkmm/settings.h>
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
using crayonia::DraftImage;
using crayonia::DraftPictureWidget;
using crayonia::DraftTileWidget;

constexpr int kDrafts = 200;
constexpr int kVariants = 8;
constexpr int kStrokes = 2000;

// The processor time the calling thread has used.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The processor time all threads of the process have used: what the first screen costs, which
// on an idle machine of two processors takes about half as long on the wall clock.
double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A coloured-in page: a few hundred crayon strokes of flat colour on white, and the grain of
// the crayon over all of it, which PNG cannot squeeze away (about a megabyte).
DraftImage::Bytes fullDrawing(unsigned seed) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 1280, 720);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  for (int stroke = 0; stroke < 300; ++stroke) {
    cr->set_source_rgb(unit(random), unit(random), unit(random));
    cr->set_line_width(10 + 50 * unit(random));
    cr->move_to(1280 * unit(random), 720 * unit(random));
    for (int turn = 0; turn < 3; ++turn) {
      cr->curve_to(1280 * unit(random), 720 * unit(random), 1280 * unit(random), 720 * unit(random),
                   1280 * unit(random), 720 * unit(random));
    }
    cr->stroke();
  }
  surface->flush();
  std::uniform_int_distribution<int> grain(-3, 3);
  for (int y = 0; y < 720; ++y) {
    auto* row = surface->get_data() + y * surface->get_stride();
    for (int x = 0; x < 1280 * 4; ++x) {
      if (x % 4 == 3) continue;
      row[x] = static_cast<unsigned char>(std::clamp(row[x] + grain(random), 0, 255));
    }
  }
  surface->mark_dirty();
  DraftImage::Bytes bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.insert(bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

// The picture such a page was coloured on: black lines on transparent paper.
DraftImage::Bytes lineArt() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  auto cr = Cairo::Context::create(surface);
  std::mt19937 random(99);
  std::uniform_real_distribution<double> unit(0, 1);
  cr->set_line_width(4);
  for (int shape = 0; shape < 40; ++shape) {
    cr->arc(1280 * unit(random), 720 * unit(random), 20 + 100 * unit(random), 0, 2 * M_PI);
    cr->stroke();
  }
  DraftImage::Bytes bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.insert(bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

// The strokes of such a page, as its paint screen keeps them: twenty pointer moves each.
DraftImage::Bytes strokesOf(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(0, 1280);
  std::uniform_real_distribution<double> y(0, 720);
  widgets::CanvasHistory history;
  for (int stroke = 0; stroke < kStrokes; ++stroke) {
    widgets::ColourStroke line{{}, 12, 0xFF000000u | std::uint32_t(random() & 0xFFFFFF)};
    double px = x(random);
    double py = y(random);
    line.points.push_back({px, py});
    for (int p = 0; p < 20; ++p) line.points.push_back({px += 6, py += (p % 2 ? 5 : -4)});
    history.done.push_back({widgets::StepKind::Add, widgets::CanvasItem{std::move(line)}});
  }
  return crayonia::DrawingCodec::encode({1280, 720, std::move(history)});
}

// Fills the database in a process of its own, so that none of its memory counts as the app's;
// the size of a drawing's PNG file comes back.
std::size_t fillDatabase() {
  int pipe[2];
  if (::pipe(pipe) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    std::vector<DraftImage::Bytes> drawings;
    std::vector<DraftImage::Bytes> strokes;
    for (unsigned seed = 0; seed < kVariants; ++seed) {
      drawings.push_back(fullDrawing(seed + 1));
      strokes.push_back(strokesOf(seed + 1));
    }
    const auto lines = std::make_shared<const DraftImage::Bytes>(lineArt());
    auto& store = crayonia::DraftImageProvider::db();
    for (int id = 1; id <= kDrafts; ++id) {
      const std::size_t variant = std::size_t(id % kVariants);
      testing_support::finish(store.insertOrUpdate(
          DraftImage(id, drawings[variant], std::nullopt, DraftImage::currentTimeText()),
          crayonia::DraftDrawing{strokes[variant], lines}));
    }
    const std::size_t size = drawings[0].size();
    if (write(pipe[1], &size, sizeof size) != sizeof size) _exit(1);
    _exit(0);
  }
  std::size_t pngBytes = 0;
  if (read(pipe[0], &pngBytes, sizeof pngBytes) != sizeof pngBytes) pngBytes = 0;
  waitpid(child, nullptr, 0);
  close(pipe[0]);
  close(pipe[1]);
  return pngBytes;
}

// The time between two polls of the main loop: as long as that, the main thread answers no
// input. Measured on the wall clock, and in the thread's own processor time, which leaves out
// the time other processes of a busy machine take from it.
class BusyMeter {
 public:
  BusyMeter() {
    meter_ = this;
    original_ = g_main_context_get_poll_func(nullptr);
    g_main_context_set_poll_func(nullptr, &BusyMeter::poll);
    reset();
  }
  ~BusyMeter() {
    g_main_context_set_poll_func(nullptr, original_);
    meter_ = nullptr;
  }
  double longestMs() const { return longest_; }
  double longestCpuMs() const { return longestCpu_; }
  void reset() {
    longest_ = 0;
    longestCpu_ = 0;
    last_ = Clock::now();
    lastCpu_ = threadCpuMs();
  }

 private:
  static gint poll(GPollFD* fds, guint count, gint timeout) {
    BusyMeter& self = *meter_;
    self.longest_ = std::max(self.longest_, msSince(self.last_));
    self.longestCpu_ = std::max(self.longestCpu_, threadCpuMs() - self.lastCpu_);
    const gint result = self.original_(fds, count, timeout);
    self.last_ = Clock::now();
    self.lastCpu_ = threadCpuMs();
    return result;
  }

  static BusyMeter* meter_;
  GPollFunc original_ = nullptr;
  Clock::time_point last_;
  double lastCpu_ = 0;
  double longest_ = 0;
  double longestCpu_ = 0;
};
BusyMeter* BusyMeter::meter_ = nullptr;

crayonia::DraftImageView* draftView(testing_support::AppHarness& app) {
  auto views = testing_support::findAll<crayonia::DraftImageView>(app.window());
  return views.empty() ? nullptr : views.front();
}

// The tiles whose rows show in the grid's window have their pictures.
bool screenShown(crayonia::DraftImageView& view) {
  auto& grid = view.grid();
  if (grid.count() == 0 || grid.tileHeight() <= 1) return false;
  auto adjustment = grid.get_vadjustment();
  const double top = adjustment->get_value();
  const double bottom = top + adjustment->get_page_size();
  for (std::size_t i = 0; i < grid.count(); ++i) {
    const double y = double(i / 4) * grid.tileHeight();
    if (y + grid.tileHeight() <= top || y >= bottom) continue;
    auto* tile = dynamic_cast<DraftTileWidget*>(grid.tileFor(i));
    if (!tile || tile->picture().state() != DraftPictureWidget::State::Shown) return false;
  }
  return true;
}

// Filled before the toolkit starts.
std::size_t pngBytes = 0;

void OpenAndScrollTwoHundredDrafts(benchmark::State& state) {
  for (auto _ : state) {
    testing_support::AppHarness app;
    app.waitUntilReady();
    testing_support::runUntil([] { return false; }, std::chrono::milliseconds(300));
    malloc_trim(0);
    const long emptyKb = residentKilobytes();

    BusyMeter busy;
    const Clock::time_point opened = Clock::now();
    const double openedCpu = processCpuMs();
    const double openedMainCpu = threadCpuMs();
    state::find<crayonia::HomeController>()->tabController->select(3);
    crayonia::DraftImageView* view = nullptr;
    testing_support::runUntil([&] { return (view = draftView(app)) && screenShown(*view); });
    const double firstScreenMs = msSince(opened);
    const double firstScreenCpuMs = processCpuMs() - openedCpu;
    const double firstScreenMainCpuMs = threadCpuMs() - openedMainCpu;
    const auto& pictures = *state::find<crayonia::DraftImageController>()->pictures;
    const double firstScreenPictures = double(pictures.memory().count() + pictures.running());
    const double openHeldMs = busy.longestMs();
    const double openWorkMs = busy.longestCpuMs();

    auto& grid = view->grid();
    auto adjustment = grid.get_vadjustment();
    std::vector<double> steps;
    std::vector<double> stepWork;
    busy.reset();
    // A third of a tile per frame of 16 ms, as a touchpad scrolls, down to the end.
    while (adjustment->get_value() + adjustment->get_page_size() < adjustment->get_upper() - 1) {
      const Clock::time_point start = Clock::now();
      const double startCpu = threadCpuMs();
      adjustment->set_value(adjustment->get_value() + grid.tileHeight() / 3.0);
      testing_support::drainPending();
      steps.push_back(msSince(start));
      stepWork.push_back(threadCpuMs() - startCpu);
      testing_support::runUntil([] { return false; }, std::chrono::milliseconds(16));
    }
    const double scrollHeldMs = busy.longestMs();
    const double scrollWorkMs = busy.longestCpuMs();
    const Clock::time_point end = Clock::now();
    testing_support::runUntil([&] { return screenShown(*view); });
    const double lastScreenMs = msSince(end);
    const long fullKb = residentKilobytes();

    std::sort(steps.begin(), steps.end());
    std::sort(stepWork.begin(), stepWork.end());
    state.counters["png_bytes"] = double(pngBytes);
    state.counters["first_screen_ms"] = firstScreenMs;
    state.counters["first_screen_all_threads_work_ms"] = firstScreenCpuMs;
    state.counters["first_screen_main_thread_work_ms"] = firstScreenMainCpuMs;
    state.counters["first_screen_pictures_read"] = firstScreenPictures;
    state.counters["open_main_loop_held_most_ms"] = openHeldMs;
    state.counters["open_main_thread_work_most_ms"] = openWorkMs;
    state.counters["scroll_steps"] = double(steps.size());
    state.counters["scroll_step_p95_ms"] = steps[steps.size() * 95 / 100];
    state.counters["scroll_step_max_ms"] = steps.back();
    state.counters["scroll_step_work_p95_ms"] = stepWork[stepWork.size() * 95 / 100];
    state.counters["scroll_step_work_max_ms"] = stepWork.back();
    state.counters["scroll_main_loop_held_most_ms"] = scrollHeldMs;
    state.counters["scroll_main_thread_work_most_ms"] = scrollWorkMs;
    state.counters["last_screen_after_scroll_ms"] = lastScreenMs;
    state.counters["tiles_made"] = double(grid.tilesMade());
    state.counters["memory_over_home_MB"] = (fullKb - emptyKb) / 1024.0;
  }
}
BENCHMARK(OpenAndScrollTwoHundredDrafts)->Iterations(1)->Unit(benchmark::kSecond);

// One tile's picture: the draft's text read from the database, turned into bytes, decoded and
// scaled to a tile of a 1280x720 window.
void ReadOneDraftForATile(benchmark::State& state) {
  auto& store = crayonia::DraftImageProvider::db();
  std::int64_t id = 0;
  for (auto _ : state) {
    auto picture = testing_support::finish(crayonia::DraftPictureLoader::readPicture(
        store, ++id % kDrafts + 1, images::PictureSize::within(296, 378)));
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(ReadOneDraftForATile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  testing_support::useTemporaryHome();
  pngBytes = fillDatabase();
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(&argc, &argv)) return 1;
  Gtk::Main::init_gtkmm_internals();
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
