// Saving a drawing of 2,000 strokes on a 1280x720 drawing area as a draft, in the whole app:
// from the save action to its success snack bar, and the longest the main loop is held up on
// the way. Needs a display: run under xvfb-run.
#include "app/common/app_config.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app_harness.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "pictures.h"
#include "scripted_server.h"
#include "temp_home.h"

#include <benchmark/benchmark.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

std::string background() {
  return testing_support::pngOf(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720));
}

void SaveTwoThousandStrokes(benchmark::State& state) {
  testing_support::ScriptedServer server;
  server.respond("/static/background.png", {200, background(), "image/png"});
  crayonia::AppConfig::ScopedBackgroundUrl backgroundUrl(server.root() + "static/background.png");
  testing_support::AppHarness app;
  // A body of 1280x720 under the title bar and above the tool row.
  app.window().resize(1280, 720 + 56 + 48);
  app.root().navigator().replace(
      [] {
        return std::make_unique<crayonia::PaintWidget>(
            crayonia::PaintPicture{
                .address = {},
                .image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 1280, 720)},
            1);
      },
      "paint");
  auto& paint = dynamic_cast<crayonia::PaintWidget&>(*app.root().navigator().currentWidget());
  testing_support::runUntil([&] { return paint.canvas().get_allocated_width() > 1000; });
  auto& model = paint.controller();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(0, paint.canvas().get_allocated_width());
  std::uniform_real_distribution<double> y(0, paint.canvas().get_allocated_height());
  for (int i = 0; i < 2000; ++i) {
    double px = x(random);
    double py = y(random);
    model.press({px, py});
    for (int p = 0; p < 20; ++p) model.move({px += 6, py += (p % 2 ? 5 : -4)});
    model.release();
  }
  testing_support::drainPending();

  double longestHoldMs = 0;
  for (auto _ : state) {
    app.root().snackBars().closeCurrent();
    // The main loop's ticks: a gap between two is time it was held up.
    Clock::time_point last = Clock::now();
    double longest = 0;
    sigc::connection ticks = Glib::signal_timeout().connect(
        [&] {
          const Clock::time_point now = Clock::now();
          longest =
              std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
          last = now;
          return true;
        },
        1);
    const Clock::time_point start = Clock::now();
    last = start;
    async::spawn(paint.saveImageToDraft());
    testing_support::runUntil([&] {
      const auto& bar = app.root().snackBars().current();
      return bar && bar->message == "Saved changes successfully!";
    });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    ticks.disconnect();
    longestHoldMs = std::max(longestHoldMs, longest - 1.0);
  }
  state.counters["area_width"] = paint.canvas().get_allocated_width();
  state.counters["area_height"] = paint.canvas().get_allocated_height();
  state.counters["main_loop_held_most_ms"] = longestHoldMs;
}
BENCHMARK(SaveTwoThousandStrokes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
