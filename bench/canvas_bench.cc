// Handling one pointer movement while drawing on a 1280x720 drawing area with 0, 1,000 and
// 10,000 strokes already drawn (the model update, the segment, and the repaint of the part
// of the view it touches), and undo with 10,000 strokes. Needs a display: run under xvfb-run.
#include "widgets/canvas_model.h"
#include "widgets/canvas_view.h"
#include "widgets/drawing_capture.h"

#include <benchmark/benchmark.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Canvas {
  widgets::CanvasModel model{
      {.mode = widgets::DrawingMode::Draw, .colour = 0xCC2196F3, .strokeWidth = 8.0}};
  widgets::CanvasView view{model};
  Gtk::OffscreenWindow window;
  Cairo::RefPtr<Cairo::ImageSurface> screen =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);

  explicit Canvas(int strokes) {
    view.set_size_request(kWidth, kHeight);
    window.add(view);
    window.show_all();
    while (view.get_allocated_width() != kWidth) gtk_main_iteration();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, kWidth);
    std::uniform_real_distribution<double> y(0, kHeight);
    for (int i = 0; i < strokes; ++i) {
      double px = x(random);
      double py = y(random);
      model.press({px, py});
      for (int p = 0; p < 20; ++p) model.move({px += 6, py += (p % 2 ? 5 : -4)});
      model.release();
    }
  }

  // What GTK does for a damaged area: draw the view clipped to it.
  void repaint(double left, double top, double right, double bottom) {
    auto cr = Cairo::Context::create(screen);
    cr->rectangle(left, top, right - left, bottom - top);
    cr->clip();
    gtk_widget_draw(GTK_WIDGET(view.gobj()), cr->cobj());
  }
};

void PointerMove(benchmark::State& state) {
  Canvas canvas(static_cast<int>(state.range(0)));
  canvas.model.press({100, 100});
  double x = 100;
  double y = 100;
  for (auto _ : state) {
    const double nx = x + 3 > kWidth - 100 ? 100 : x + 3;
    const double ny = 100 + std::fmod(nx, 400.0);
    canvas.model.move({nx, ny});
    const double margin = 8;
    canvas.repaint(std::min(x, nx) - margin, std::min(y, ny) - margin, std::max(x, nx) + margin,
                   std::max(y, ny) + margin);
    x = nx;
    y = ny;
  }
  canvas.model.release();
}
BENCHMARK(PointerMove)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void UndoWithTenThousandStrokes(benchmark::State& state) {
  Canvas canvas(10000);
  for (auto _ : state) {
    canvas.model.undo();
    canvas.repaint(0, 0, kWidth, kHeight);
    state.PauseTiming();
    canvas.model.redo();
    state.ResumeTiming();
  }
}
BENCHMARK(UndoWithTenThousandStrokes)->Unit(benchmark::kMillisecond);

// Undoing many times in a row reaches back past the view's snapshot now and then: the time the
// main thread spends, for the layers behind the snapshot are then painted on a worker thread.
void UndoOneHundredTimesInARow(benchmark::State& state) {
  Canvas canvas(10000);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) canvas.model.undo();
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) canvas.model.redo();
    state.ResumeTiming();
  }
}
BENCHMARK(UndoOneHundredTimesInARow)->Unit(benchmark::kMillisecond)->Iterations(3);

// A save's picture of a 1280x720 drawing with 2,000 strokes: made from the view's painted
// strokes, made from the items, and turned into a PNG file.
void CaptureTwoThousandStrokes(benchmark::State& state) {
  Canvas canvas(2000);
  widgets::DrawingSnapshot snapshot = canvas.view.snapshot();
  if (state.range(0) == 0) snapshot.painted.clear();
  for (auto _ : state) {
    auto surface = widgets::renderSnapshot(snapshot, 1.0);
    benchmark::DoNotOptimize(surface);
  }
}
BENCHMARK(CaptureTwoThousandStrokes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void EncodeCaptureAsPng(benchmark::State& state) {
  Canvas canvas(2000);
  auto surface = widgets::renderSnapshot(canvas.view.snapshot(), 1.0);
  for (auto _ : state) {
    std::vector<std::uint8_t> png = widgets::pngBytes(surface);
    benchmark::DoNotOptimize(png);
    state.counters["png_kB"] = png.size() / 1024.0;
  }
}
BENCHMARK(EncodeCaptureAsPng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  Gtk::Main::init_gtkmm_internals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
