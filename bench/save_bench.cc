// Saving a drawing of 2,000 and of 20,000 strokes on a 1280x720 drawing area as a draft (the
// picture, and the drawing with its history), and rendering it, in the whole app: from the
// action to its end (the success snack bar, the finished picture in its dialog), and the longest
// the main loop is held up on the way. Then opening the 20,000 strokes again from the Draft
// tab: from the tap on the draft to the first frame that shows them. Needs a display: run under
// xvfb-run.
#include "app/common/app_config.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_widget.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app_harness.h"
#include "async/spawn.h"
#include "main_loop.h"
#include "pictures.h"
#include "scripted_server.h"
#include "temp_home.h"
#include "widgets.h"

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

// The paint screen with `strokes` strokes on a drawing area of 1280x720, in the whole app.
class DrawnScreen {
 public:
  explicit DrawnScreen(int strokes) {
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
    for (int i = 0; i < strokes; ++i) {
      double px = x(random);
      double py = y(random);
      model.press({px, py});
      for (int p = 0; p < 20; ++p) model.move({px += 6, py += (p % 2 ? 5 : -4)});
      model.release();
    }
    testing_support::drainPending();
  }

  // One stroke more, so that the next save has something new to store.
  void drawOneMore() {
    auto& model = paint->controller();
    model.press({10, 10});
    model.move({40, 30});
    model.release();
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

bool saved(DrawnScreen& screen) {
  const auto& bar = screen.app.root().snackBars().current();
  return bar && bar->message == "Saved changes successfully!";
}

void closeSnackBars(DrawnScreen& screen) {
  while (screen.app.root().snackBars().closeCurrent()) {
  }
}

void Save(benchmark::State& state) {
  DrawnScreen screen(static_cast<int>(state.range(0)));
  double longestHoldMs = 0;
  for (auto _ : state) {
    screen.drawOneMore();
    closeSnackBars(screen);
    longestHoldMs =
        std::max(longestHoldMs, runTimed(
                                    state, [&] { async::spawn(screen.paint->saveImageToDraft()); },
                                    [&] { return saved(screen); }));
  }
  state.counters["area_width"] = screen.paint->canvas().get_allocated_width();
  state.counters["area_height"] = screen.paint->canvas().get_allocated_height();
  state.counters["main_loop_held_most_ms"] = longestHoldMs;
}
BENCHMARK(Save)->Arg(2000)->Arg(20000)->ArgName("strokes")->UseManualTime()->Iterations(10)->Unit(
    benchmark::kMillisecond);

// A saved drawing of 20,000 strokes opened again from its tile on the Draft tab: from the tap to
// the first frame that shows it, its strokes painted.
void ReopenTwentyThousandStrokes(benchmark::State& state) {
  DrawnScreen screen(20000);
  screen.drawOneMore();
  async::spawn(screen.paint->saveImageToDraft());
  testing_support::runUntil([&] { return saved(screen); }, std::chrono::seconds(60));
  closeSnackBars(screen);
  auto& navigator = screen.app.root().navigator();
  navigator.offAndToNamed("/home");
  testing_support::runUntil([&] { return navigator.currentPath() == "/home"; });
  state::find<crayonia::HomeController>()->tabController->select(3);
  crayonia::DraftImageView* view = nullptr;
  testing_support::runUntil([&] {
    auto views = testing_support::findAll<crayonia::DraftImageView>(screen.app.window());
    view = views.empty() ? nullptr : views.front();
    auto* tile = view ? dynamic_cast<crayonia::DraftTileWidget*>(view->grid().tileFor(0)) : nullptr;
    return tile && tile->get_mapped() &&
           tile->picture().state() == crayonia::DraftPictureWidget::State::Shown;
  });
  // Tiles are placed from the main loop: until they are, a click may find nothing there.
  testing_support::waitForFrame(*view);
  double longestHoldMs = 0;
  std::size_t items = 0;
  for (auto _ : state) {
    crayonia::PaintWidget* paint = nullptr;
    longestHoldMs = std::max(
        longestHoldMs, runTimed(
                           state, [&] { testing_support::click(*view->grid().tileFor(0), 20, 20); },
                           [&] {
                             paint =
                                 dynamic_cast<crayonia::PaintWidget*>(navigator.currentWidget());
                             if (!paint || !paint->canvas().get_mapped() ||
                                 paint->canvas().get_allocated_width() < 1000) {
                               return false;
                             }
                             testing_support::waitForFrame(paint->canvas());
                             return true;
                           }));
    items = paint ? paint->controller().strokesInOrder().size() : 0;
    navigator.pop();
    testing_support::runUntil([&] { return navigator.depth() == 1; });
  }
  state.counters["strokes_shown"] = double(items);
  state.counters["main_loop_held_most_ms"] = longestHoldMs;
}
BENCHMARK(ReopenTwentyThousandStrokes)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The render action: from the press to the finished picture in its dialog.
void RenderTwoThousandStrokes(benchmark::State& state) {
  DrawnScreen screen(2000);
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
