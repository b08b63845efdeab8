// Memory as a user spends it: the built bundle on a virtual display of its own, against a
// catalogue of 1,500 pictures served from this program on 127.0.0.1 (previews the size of the
// stand-in catalogue's, line art of 2400 x 2400). Each run starts the app afresh and reports
//   start_peak_MB        the peak resident memory once the first screen of Newest is shown
//   scrolled_MB          resident memory after scrolling Newest to its last picture
//   paint_MB, paint_peak_MB  resident memory on the paint screen opened from there, and the
//                        peak of the whole run
// as medians over the runs. The wheel is turned through XTest, as a mouse would.
//
//   memory_bench [--display=:95] [--runs=N] [--bundle=DIR] [benchmark flags]
//
// --bundle measures another build's bundle, to compare two builds on the same catalogue.
// The toolkit's headers come before Xlib's, whose macros they cannot take.
#include "pictures.h"

#include "catalogue_thread.h"
#include "painting/painting_apps.h"
#include "painting/stroke_probe.h"

#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using bench::Colour;
using bench::WindowPixels;
using nlohmann::json;
using testing_support::ScriptedServer;

constexpr int kPictures = 1500;
constexpr int kPageSize = 100;
constexpr int kPreviewKinds = 16;

struct Options {
  std::string display;
  int runs = 3;
  std::string bundle = BUNDLE_DIR;
};

// Previews of coloured shapes, each kind different, as large as the stand-in catalogue's.
std::string previewPng(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 512, 485);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  for (int i = 0; i < 12; ++i) {
    cr->set_source_rgb(unit(random), unit(random), unit(random));
    cr->arc(unit(random) * 512, unit(random) * 485, 20 + unit(random) * 120, 0, 2 * M_PI);
    cr->fill_preserve();
    cr->set_source_rgb(0, 0, 0);
    cr->set_line_width(4);
    cr->stroke();
  }
  return testing_support::pngOf(surface);
}

// Black outlines on transparency, as the catalogue's line art is.
std::string lineArtPng() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 2400, 2400);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->set_line_width(12);
  for (int i = 1; i <= 10; ++i) {
    cr->arc(1200, 1200, i * 110, 0, 2 * M_PI);
    cr->stroke();
  }
  cr->move_to(0, 0);
  cr->line_to(2400, 2400);
  cr->stroke();
  return testing_support::pngOf(surface);
}

std::string backgroundPng() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 1600, 1000);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0.99, 0.98, 0.96);
  cr->paint();
  return testing_support::pngOf(surface);
}

// What the server has been asked for, counted on its thread.
struct Asked {
  std::atomic<int> previews{0};
  std::atomic<int> lineArt{0};
};

void serveCatalogue(ScriptedServer& server, Asked& asked) {
  auto previews = std::make_shared<std::vector<std::string>>();
  for (int kind = 0; kind < kPreviewKinds; ++kind) previews->push_back(previewPng(kind + 1));
  const std::string lines = lineArtPng();
  const std::string background = backgroundPng();
  const std::string root = server.root();
  server.setScript([=, &asked](const ScriptedServer::Request& request) {
    const std::string& path = request.path;
    if (path.rfind("/previews/", 0) == 0) {
      ++asked.previews;
      const int index = std::stoi(path.substr(10));
      return ScriptedServer::Response{200, (*previews)[index % kPreviewKinds], "image/png"};
    }
    if (path.rfind("/lines/", 0) == 0) {
      ++asked.lineArt;
      return ScriptedServer::Response{200, lines, "image/png"};
    }
    if (path == "/static/paint-background.png") {
      return ScriptedServer::Response{200, background, "image/png"};
    }
    const auto page = request.query.find("page");
    if (page == request.query.end()) return ScriptedServer::Response{404, "{}"};
    const int first = (std::stoi(page->second) - 1) * kPageSize;
    json list = json::array();
    for (int i = first; i < std::min(kPictures, first + kPageSize); ++i) {
      list.push_back({{"id", i + 1},
                      {"name", "Picture " + std::to_string(i)},
                      {"image_url", root + "previews/" + std::to_string(i) + ".png"},
                      {"coloring_url", root + "lines/" + std::to_string(i) + ".png"},
                      {"created_at", "c"},
                      {"updated_at", "u"}});
    }
    const int pages = (kPictures + kPageSize - 1) / kPageSize;
    return ScriptedServer::Response{
        200, json{{"pagination", {{"total_pages", pages}}}, {"coloring_images", list}}.dump()};
  });
}

// Waits until `count` stops growing for `quiet`, up to `deadline`; its last value.
int waitForQuiet(const std::atomic<int>& count, std::chrono::milliseconds quiet,
                 std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int last = count;
  auto changed = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    if (count != last) {
      last = count;
      changed = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - changed >= quiet) {
      break;
    }
  }
  return last;
}

struct RunFigures {
  double startPeak = 0;
  double scrolled = 0;
  double paint = 0;
  double paintPeak = 0;
  int previews = 0;
};

double megabytes(long kilobytes) {
  return double(kilobytes) / 1024.0;
}

RunFigures runOnce(const Options& options) {
  Asked asked;
  bench::CatalogueThread catalogue(
      [&asked](ScriptedServer& server) { serveCatalogue(server, asked); });
  bench::AppSession session("crayonia-memory", options.display, 1920, 1080);
  auto environment = session.environment();
  environment["CRAYONIA_SERVER_ROOT"] = catalogue.root();
  bench::ChildProcess app({options.bundle + "/crayonia"}, environment);
  const bench::XDisplay& x = session.display();
  const std::optional<Window> window = x.windowOf(app.pid(), 30s);
  if (!window) throw std::runtime_error("Crayonia shows no window");

  RunFigures figures;
  // The first screen: pictures in the grid, and no more asked for.
  if (!x.waitForPixels(
          *window, [](const WindowPixels& p) { return p.colours({40, 140, 240, 300}) > 12; },
          30s)) {
    throw std::runtime_error("Newest shows no picture");
  }
  waitForQuiet(asked.previews, 1s, 10s);
  figures.startPeak = megabytes(bench::peakResidentKilobytes(app.pid()));

  // Down to the last picture, a few notches at a time, as a hand on a wheel would.
  const WindowPixels shown = x.pixels(*window);
  const int middleX = shown.width() / 2;
  const int middleY = shown.height() / 2;
  const int firstColumn = shown.width() / 8;  // the middle of a tile of the 4 columns
  // Stops when nothing more is asked for a while: the feed does not grow any more.
  int seen = asked.previews;
  auto grew = std::chrono::steady_clock::now();
  while (asked.previews < kPictures && std::chrono::steady_clock::now() - grew < 20s) {
    x.scroll(*window, middleX, middleY, 3);
    std::this_thread::sleep_for(15ms);
    if (asked.previews != seen) {
      seen = asked.previews;
      grew = std::chrono::steady_clock::now();
    }
  }
  x.scroll(*window, middleX, middleY, 30);
  figures.previews = waitForQuiet(asked.previews, 1500ms, 30s);
  if (figures.previews < kPictures) {
    throw std::runtime_error("the scroll stopped after " + std::to_string(figures.previews) +
                             " pictures");
  }
  figures.scrolled = megabytes(bench::residentKilobytes(app.pid()));

  // A picture from the bottom of the feed, on the paint screen.
  x.click(*window, firstColumn, middleY);
  const Colour body{0xEE, 0xEE, 0xEE};
  if (!x.waitForPixels(
          *window,
          [&](const WindowPixels& p) { return asked.lineArt > 0 && p.at(8, middleY) == body; },
          30s)) {
    throw std::runtime_error("the paint screen does not open");
  }
  // The line art arrives and is decoded; then nothing moves.
  std::this_thread::sleep_for(2s);
  figures.paint = megabytes(bench::residentKilobytes(app.pid()));
  figures.paintPeak = megabytes(bench::peakResidentKilobytes(app.pid()));
  return figures;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? NAN : values[values.size() / 2];
}

void BrowseThenPaint(benchmark::State& state, const Options& options) {
  for (auto _ : state) {
    std::vector<double> startPeak, scrolled, paint, paintPeak;
    int previews = 0;
    for (int run = 0; run < options.runs; ++run) {
      RunFigures figures;
      try {
        figures = runOnce(options);
      } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
      }
      startPeak.push_back(figures.startPeak);
      scrolled.push_back(figures.scrolled);
      paint.push_back(figures.paint);
      paintPeak.push_back(figures.paintPeak);
      previews = figures.previews;
    }
    state.counters["start_peak_MB"] = median(startPeak);
    state.counters["scrolled_MB"] = median(scrolled);
    state.counters["paint_MB"] = median(paint);
    state.counters["paint_peak_MB"] = median(paintPeak);
    state.counters["previews_fetched"] = previews;
    state.counters["runs"] = options.runs;
  }
}

Options parseOptions(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--display=", 0) == 0) {
      options.display = word.substr(10);
    } else if (word.rfind("--bundle=", 0) == 0) {
      options.bundle = word.substr(9);
    } else if (word.rfind("--runs=", 0) == 0) {
      options.runs = std::max(1, std::stoi(word.substr(7)));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BrowseThenPaint",
                               [&](benchmark::State& state) { BrowseThenPaint(state, options); })
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
