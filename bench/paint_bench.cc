// Painting as users feel it: the built bundle on a virtual display, on the paint screen of a
// picture from a local stand-in catalogue, with strokes drawn through XTest as a mouse would.
// Reports the app's CPU time per pointer move (and the compositor's: the X server's, or
// mutter's), the time from a move to the frame that shows it (p50 / p90), moves whose frame
// never came, idle CPU and resident memory; and the same figures for a peer, each run side by
// side in interleaved rounds, with the ratio of ours to its. On X11 the peer is KolourPaint
// when it is installed, else GNOME's Drawing; on Wayland (GNOME's compositor, mutter, nested on
// the virtual display, as GNOME's session runs it) it is Drawing. Each program gets an Xvfb of
// its own, and on Wayland a compositor of its own.
//
//   paint_bench [--system=x11|wayland|both] [--displays=:93,:94] [--rounds=N] [--strokes=N]
//               [benchmark flags]
//
// Without --displays (the X11 pair's) each Xvfb takes a free display number.
#include "painting/painting_apps.h"
#include "painting/stroke_probe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using bench::DisplaySystem;
using bench::PaintingApp;
using bench::StrokeFigures;
using bench::StrokePlan;
using namespace std::chrono_literals;

struct Options {
  std::vector<std::string> displays{"", ""};
  int rounds = 3;
  int strokes = 60;
  bool x11 = true;
  bool wayland = true;
};

double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  std::vector<double> cpu;
  std::vector<double> serverCpu;
  std::vector<double> p50;
  std::vector<double> p90;
  int missed = 0;
};

// The top and bottom halves of the app's stroke area.
bench::Rect half(const PaintingApp& app, bool top) {
  bench::Rect area = app.strokeArea();
  area.height /= 2;
  if (!top) area.y += area.height;
  return area;
}

void measureRound(const PaintingApp& app, const std::optional<bench::Colour>& ink, int round,
                  const Options& options, Figures& into) {
  StrokePlan throughput;
  throughput.strokes = options.strokes;
  throughput.within = half(app, false);
  const StrokeFigures moved = drawStrokes(app, throughput);
  into.cpu.push_back(moved.appCpuUsPerMove);
  into.serverCpu.push_back(moved.serverCpuUsPerMove);

  StrokePlan latency;
  latency.strokes = std::max(1, options.strokes / 2);
  latency.waitForFrames = true;
  latency.seed = 11;
  latency.firstSlot = round * latency.strokes;
  latency.ink = ink;
  // Clear of every other stroke, where each new segment can be seen to show; each round beside
  // the last.
  latency.within = half(app, true);
  const StrokeFigures framed = drawStrokes(app, latency);
  into.p50.push_back(framed.percentile(50));
  into.p90.push_back(framed.percentile(90));
  into.missed += framed.missedFrames;
}

void report(benchmark::State& state, const std::string& prefix, const Figures& figures) {
  state.counters[prefix + "cpu_us_per_move"] = median(figures.cpu);
  state.counters[prefix + "x_cpu_us_per_move"] = median(figures.serverCpu);
  state.counters[prefix + "frame_p50_ms"] = median(figures.p50);
  state.counters[prefix + "frame_p90_ms"] = median(figures.p90);
  state.counters[prefix + "missed_frames"] = figures.missed;
}

// Strokes already on the canvas before the rounds: many short ones, quickly.
void preload(const PaintingApp& app, int strokes) {
  if (strokes <= 0) return;
  StrokePlan plan;
  plan.strokes = strokes;
  plan.movesPerStroke = 4;
  plan.intervalMs = 1;
  plan.seed = 3;
  plan.within = half(app, false);
  drawStrokes(app, plan);
}

void Painting(benchmark::State& state, PaintingApp& ours, PaintingApp* peer,
              const Options& options) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    preload(ours, static_cast<int>(state.range(0)));
    if (peer) preload(*peer, static_cast<int>(state.range(0)));
    // Under a compositor a move's frame is told by the colour its segment is drawn in.
    auto inkOf = [](const PaintingApp& app) -> std::optional<bench::Colour> {
      if (app.session().system() != DisplaySystem::Wayland) return std::nullopt;
      return bench::inkOf(app);
    };
    const std::optional<bench::Colour> ourInk = inkOf(ours);
    const std::optional<bench::Colour> theirInk = peer ? inkOf(*peer) : std::nullopt;
    Figures mine;
    Figures theirs;
    for (int round = 0; round < options.rounds; ++round) {
      measureRound(ours, ourInk, round, options, mine);
      if (peer) measureRound(*peer, theirInk, round, options, theirs);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    report(state, "", mine);
    state.counters["resident_MB"] = double(bench::residentKilobytes(ours.pid())) / 1024;
    if (peer) {
      report(state, "peer_", theirs);
      state.counters["cpu_ratio"] = median(mine.cpu) / median(theirs.cpu);
      state.counters["frame_p50_ratio"] = median(mine.p50) / median(theirs.p50);
      state.counters["peer_resident_MB"] = double(bench::residentKilobytes(peer->pid())) / 1024;
    }
  }
}

// CPU time per second of wall time while nothing moves, on the canvas.
void Idle(benchmark::State& state, PaintingApp& ours, PaintingApp* peer) {
  for (auto _ : state) {
    std::this_thread::sleep_for(1s);  // whatever the last strokes left to do
    const auto start = std::chrono::steady_clock::now();
    const double mine = bench::cpuMilliseconds(ours.pid());
    const double theirs = peer ? bench::cpuMilliseconds(peer->pid()) : 0;
    std::this_thread::sleep_for(3s);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["idle_cpu_ms_per_s"] = (bench::cpuMilliseconds(ours.pid()) - mine) / seconds;
    if (peer) {
      state.counters["peer_idle_cpu_ms_per_s"] =
          (bench::cpuMilliseconds(peer->pid()) - theirs) / seconds;
    }
  }
}

Options parseOptions(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--displays=", 0) == 0) {
      const std::string list = word.substr(11);
      const auto comma = list.find(',');
      options.displays = {list.substr(0, comma),
                          comma == std::string::npos ? "" : list.substr(comma + 1)};
    } else if (word.rfind("--rounds=", 0) == 0) {
      options.rounds = std::max(1, std::stoi(word.substr(9)));
    } else if (word.rfind("--strokes=", 0) == 0) {
      options.strokes = std::max(2, std::stoi(word.substr(10)));
    } else if (word.rfind("--system=", 0) == 0) {
      const std::string system = word.substr(9);
      options.x11 = system == "x11" || system == "both";
      options.wayland = system == "wayland" || system == "both";
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return options;
}

// Ours and the peer on one display system, for as long as their benchmarks run.
struct Pair {
  std::string system;
  std::unique_ptr<PaintingApp> ours;
  std::unique_ptr<PaintingApp> peer;
};

void registerPair(Pair& pair, const Options& options) {
  for (int preloaded : {0, 2000}) {
    benchmark::RegisterBenchmark(("Painting/" + pair.system + "/strokes_on_canvas").c_str(),
                                 [&pair, &options](benchmark::State& state) {
                                   Painting(state, *pair.ours, pair.peer.get(), options);
                                 })
        ->Arg(preloaded)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
  }
  benchmark::RegisterBenchmark(
      ("Painting/" + pair.system + "/idle").c_str(),
      [&pair](benchmark::State& state) { Idle(state, *pair.ours, pair.peer.get()); })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bench::CrayoniaPaths paths{BUNDLE_DIR, CATALOGUE_BUILDER, CATALOGUE_SERVER, PICTURES};
  std::vector<std::unique_ptr<Pair>> pairs;
  if (options.x11) {
    auto& pair = *pairs.emplace_back(std::make_unique<Pair>());
    pair.system = "x11";
    pair.ours = bench::startCrayonia(paths, options.displays[0]);
    pair.peer = bench::startKolourPaint(options.displays[1]);
    if (!pair.peer) pair.peer = bench::startDrawing(options.displays[1], DisplaySystem::X11);
  }
  if (options.wayland) {
    auto& pair = *pairs.emplace_back(std::make_unique<Pair>());
    pair.system = "wayland";
    pair.ours = bench::startCrayonia(paths, "", DisplaySystem::Wayland);
    pair.peer = bench::startDrawing("", DisplaySystem::Wayland);
  }
  for (auto& pair : pairs) {
    std::cerr << pair->system << ": "
              << (pair->peer ? std::string("side by side with ") + pair->peer->name()
                             : std::string("no peer is installed: no side-by-side figures"))
              << "\n";
    registerPair(*pair, options);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
