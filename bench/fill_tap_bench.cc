// The fill tool as a user meets it, on a 2048 x 2048 line art shown in a real window: from the
// tap to the frame that shows the fill, the longest the UI thread was kept from other work
// meanwhile, and from an undo of the fill to the frame without it. Needs a display: run under
// xvfb-run.
#include "ring_line_art.h"
#include "widgets/canvas_model.h"
#include "widgets/canvas_view.h"

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Records the longest time the main loop went without running a 1 ms timer.
class BlockWatch {
 public:
  BlockWatch() {
    source_ = g_timeout_add_full(G_PRIORITY_HIGH, 1, &BlockWatch::tick, this, nullptr);
  }
  ~BlockWatch() { g_source_remove(source_); }
  double longestMs() const { return std::max(0.0, longest_ - 1.0); }

 private:
  static gboolean tick(gpointer self) {
    auto& watch = *static_cast<BlockWatch*>(self);
    watch.longest_ = std::max(watch.longest_, millisecondsSince(watch.last_));
    watch.last_ = Clock::now();
    return G_SOURCE_CONTINUE;
  }
  guint source_ = 0;
  Clock::time_point last_ = Clock::now();
  double longest_ = 0;
};

struct Scene {
  widgets::CanvasModel model{
      {.mode = widgets::DrawingMode::Fill, .colour = 0xFFE53935, .strokeWidth = 5.0}};
  widgets::CanvasView view{model};
  Gtk::Window window;
  // The view has drawn since the last wait; in a frame of the frame clock, or at once.
  bool drawn = false;
  bool drawnInFrame = false;
  bool inFrame = false;
  bool frameEnded = false;
  bool watching = false;

  Scene() {
    window.set_default_size(1024, 1024);
    window.add(view);
    view.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>&) {
          drawn = true;
          drawnInFrame = inFrame;
          return false;
        },
        false);  // before the view's own handler, which ends the emission
    window.show_all();
    view.setPicture(bench::ringLineArt(Cairo::FORMAT_ARGB32));
    waitForFrame();
  }

  void watchFrames() {
    if (watching || !view.get_realized()) return;
    watching = true;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(view.gobj()));
    g_signal_connect_swapped(clock, "paint", G_CALLBACK(+[](Scene* self) { self->inFrame = true; }),
                             this);
    g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](Scene* self) {
                               self->inFrame = false;
                               self->frameEnded = true;
                             }),
                             this);
  }

  // Runs the main loop until the view has drawn and what it drew is on its way to the screen:
  // at once for a draw outside the frame clock, at the end of the frame otherwise.
  void waitForFrame() {
    frameEnded = false;
    for (;;) {
      watchFrames();
      if (drawn && (!drawnInFrame || frameEnded)) break;
      if (!drawn) frameEnded = false;
      g_main_context_iteration(nullptr, TRUE);
    }
    drawn = false;
  }

  // A press and release at (x, y) of the drawing, as the pointer gives them.
  void tap(double x, double y) {
    const double scale = 1 / view.fit();
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
      GdkEvent* event = gdk_event_new(type);
      event->button.window = GDK_WINDOW(g_object_ref(view.get_window()->gobj()));
      event->button.button = 1;
      event->button.x = x / scale;
      event->button.y = y / scale;
      event->button.time = GDK_CURRENT_TIME;
      gdk_event_set_device(
          event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
      gtk_widget_event(GTK_WIDGET(view.gobj()), event);
      gdk_event_free(event);
    }
  }

  // Taps and waits for the frame that shows the fill.
  void fillAt(double x, double y) {
    const std::size_t before = model.items().size();
    tap(x, y);
    drawn = false;
    while (model.items().size() == before) g_main_context_iteration(nullptr, TRUE);
    waitForFrame();
  }
};

// Arg 0: inside one ring; arg 1: the page around all rings, most of the picture.
void TapToFrame(benchmark::State& state) {
  Scene scene;
  const double at = state.range(0) == 0 ? bench::ringCentre(0) : 60;
  scene.fillAt(at, at);  // the guide, made once per picture
  double longest = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    BlockWatch watch;
    scene.fillAt(at, at);
    state.SetIterationTime(millisecondsSince(start) / 1000);
    longest = std::max(longest, watch.longestMs());
    state.PauseTiming();
    scene.model.undo();
    scene.waitForFrame();
    state.ResumeTiming();
  }
  state.counters["ui_blocked_max_ms"] = longest;
}
BENCHMARK(TapToFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void UndoFillToFrame(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 20; ++i) scene.fillAt(bench::ringCentre(i % 8), bench::ringCentre(i / 8));
  scene.fillAt(60, 60);
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.model.undo();
    scene.waitForFrame();
    state.SetIterationTime(millisecondsSince(start) / 1000);
    state.PauseTiming();
    scene.model.redo();
    scene.waitForFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(UndoFillToFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// 500 taps over the 64 rings and the page around them, in changing colours: what the
// drawing's fills keep, and how much the process grows.
void FiveHundredFills(benchmark::State& state) {
  for (auto _ : state) {
    Scene scene;
    const double before = residentMegabytes();
    for (int i = 0; i < 500; ++i) {
      scene.model.setColour(0xFF000000 | std::uint32_t(i * 2654435761u >> 8));
      const int ring = i % 65;
      if (ring == 64) {
        scene.fillAt(60, 60);
      } else {
        scene.fillAt(bench::ringCentre(ring % 8), bench::ringCentre(ring / 8));
      }
    }
    std::set<const widgets::RunMask*> regions;
    double bytes = 0;
    for (const widgets::CanvasItem* item : scene.model.strokesInOrder()) {
      const auto& fill = std::get<widgets::ColourFill>(item->shape);
      if (regions.insert(fill.region.get()).second) bytes += double(fill.region->bytes());
    }
    state.counters["regions"] = double(regions.size());
    state.counters["region_MB"] = bytes / (1024 * 1024);
    state.counters["rss_growth_MB"] = residentMegabytes() - before;
  }
}
BENCHMARK(FiveHundredFills)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  Gtk::Main::init_gtkmm_internals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
