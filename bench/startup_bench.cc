// Time from exec of the runner to the first frame drawn with the app's root in it, and
// the resident memory at that moment. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

// The runner inherits this whole environment, including the variable that setenv adds before the
// first launch.
extern char** environ;

namespace {

// Named in the environment and used as the dup2 target, so the runner finds the pipe under the
// number it is told.
constexpr int kTraceFd = 3;

// Returns -1 when the status file cannot be opened or has no VmRSS line. stol skips the padding
// and stops before the unit.
long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void waitForLine(int fd) {
  char buffer[64];
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 20000) <= 0) throw std::runtime_error("no first frame within 20 s");
  if (read(fd, buffer, sizeof buffer) <= 0) throw std::runtime_error("the runner ended early");
}

void StartupToFirstFrame(benchmark::State& state) {
  setenv("UI_ENGINE_TRACE_FD", std::to_string(kTraceFd).c_str(), 1);
  const std::string runner = std::string(BUNDLE_DIR) + "/crayonia";
  long rss = 0;
  for (auto _ : state) {
    int pipeFds[2];
    // With close-on-exec on both ends, the runner keeps only the copy that dup2 makes.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kTraceFd);
    char* argv[] = {const_cast<char*>(runner.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv, environ) != 0) {
      throw std::runtime_error("cannot start " + runner);
    }
    // The parent must drop its write end first; otherwise read would not see end of file when the
    // runner dies early.
    close(pipeFds[1]);
    waitForLine(pipeFds[0]);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());

    // Must come before the kill, while the process still has memory to report.
    rss = residentKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(pipeFds[0]);
    posix_spawn_file_actions_destroy(&actions);
  }
  state.counters["resident_MB"] = static_cast<double>(rss) / 1024.0;
}

// Manual time leaves the shutdown out of the result, and one iteration per repetition makes each
// sample a single launch.
BENCHMARK(StartupToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
