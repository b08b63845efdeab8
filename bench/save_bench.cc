// Saving a drawing of 2,000 strokes on a 1280x720 drawing area as a draft, and rendering it,
// in the whole app: from the action to its end (the success snack bar, the finished picture
// in its dialog), and the longest the main loop is held up on the way. Needs a display: run
// under xvfb-run.
#include "app/common/app_config.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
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
#include <functional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

std::string background() {
  return testing_support::pngOf(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720));
}

// The paint screen with 2,000 strokes on a drawing area of 1280x720, in the whole app.
class DrawnScreen {
 public:
  DrawnScreen() {
    server_.respond("/static/background.png", {200, background(), "image/png"});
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
    paint = &dynamic_cast<crayonia::PaintWidget&>(*app.root().navigator().currentWidget());
    testing_support::runUntil([&] { return paint->canvas().get_allocated_width() > 1000; });
    auto& model = paint->controller();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, paint->canvas().get_allocated_width());
    std::uniform_real_distribution<double> y(0, paint->canvas().get_allocated_height());
    for (int i = 0; i < 2000; ++i) {
      double px = x(random);
      double py = y(random);
      model.press({px, py});
      for (int p = 0; p < 20; ++p) model.move({px += 6, py += (p % 2 ? 5 : -4)});
      model.release();
    }
    testing_support::drainPending();
  }

 private:
  testing_support::ScriptedServer server_;
  crayonia::AppConfig::ScopedBackgroundUrl backgroundUrl_{server_.root() + "static/background.png"};

 public:
  testing_support::AppHarness app;
  crayonia::PaintWidget* paint = nullptr;
};

// The longest the main loop is held up while it runs until `done` holds; the time it took is
// the benchmark's iteration time.
double runTimed(benchmark::State& state, const std::function<void()>& start,
                const std::function<bool()>& done) {
  // The main loop's ticks: a gap between two is time it was held up.
  Clock::time_point last = Clock::now();
  double longest = 0;
  sigc::connection ticks = Glib::signal_timeout().connect(
      [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        return true;
      },
      1);
  const Clock::time_point begin = Clock::now();
  last = begin;
  start();
  testing_support::runUntil(done);
  state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  ticks.disconnect();
  return longest - 1.0;
}

void SaveTwoThousandStrokes(benchmark::State& state) {
  DrawnScreen screen;
  double longestHoldMs = 0;
  for (auto _ : state) {
    screen.app.root().snackBars().closeCurrent();
    longestHoldMs =
        std::max(longestHoldMs, runTimed(
                                    state, [&] { async::spawn(screen.paint->saveImageToDraft()); },
                                    [&] {
                                      const auto& bar = screen.app.root().snackBars().current();
                                      return bar && bar->message == "Saved changes successfully!";
                                    }));
  }
  state.counters["area_width"] = screen.paint->canvas().get_allocated_width();
  state.counters["area_height"] = screen.paint->canvas().get_allocated_height();
  state.counters["main_loop_held_most_ms"] = longestHoldMs;
}
BENCHMARK(SaveTwoThousandStrokes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The render action: from the press to the finished picture in its dialog.
void RenderTwoThousandStrokes(benchmark::State& state) {
  DrawnScreen screen;
  auto& navigator = screen.app.root().navigator();
  double longestHoldMs = 0;
  for (auto _ : state) {
    longestHoldMs = std::max(
        longestHoldMs,
        runTimed(
            state, [&] { screen.paint->renderAndDisplayImage(); },
            [&] {
              auto* dialog = dynamic_cast<crayonia::RenderImageDialog*>(navigator.currentWidget());
              return dialog && dialog->body() != crayonia::RenderImageDialog::Body::Pending;
            }));
    navigator.pop();
  }
  state.counters["main_loop_held_most_ms"] = longestHoldMs;
}
BENCHMARK(RenderTwoThousandStrokes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
