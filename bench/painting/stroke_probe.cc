#include "stroke_probe.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

double nowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void sleepMs(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

long statusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Damage reports on one window, as the frames it shows.
class DamageWatch {
 public:
  DamageWatch(Display* display, Window window) : display_(display) {
    int error = 0;
    if (!XDamageQueryExtension(display_, &eventBase_, &error)) {
      throw std::runtime_error("the X server has no DAMAGE extension");
    }
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
    drain();
  }
  ~DamageWatch() {
    XDamageDestroy(display_, damage_);
    XSync(display_, False);
  }
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;

  void drain() {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  // Milliseconds from `start` until damage covers (x, y), or -1 after `timeoutMs`.
  double waitFor(int x, int y, double start, double timeoutMs) {
    const int fd = ConnectionNumber(display_);
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != eventBase_ + XDamageNotify) continue;
        const auto& area = reinterpret_cast<XDamageNotifyEvent&>(event).area;
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) {
          return nowMs() - start;
        }
      }
      const double left = timeoutMs - (nowMs() - start);
      if (left <= 0) return -1;
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      timeval wait{0, static_cast<long>(std::min(left, 2.0) * 1000)};
      select(fd + 1, &fds, nullptr, nullptr, &wait);
    }
  }

 private:
  Display* display_;
  int eventBase_ = 0;
  Damage damage_ = 0;
};

}  // namespace

double StrokeFigures::percentile(double p) const {
  if (latenciesMs.empty()) return NAN;
  const auto index = static_cast<std::size_t>(p / 100.0 * double(latenciesMs.size()));
  return latenciesMs[std::min(index, latenciesMs.size() - 1)];
}

double cpuMilliseconds(pid_t pid) {
  double total = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long onCpuNs = 0;
    if (schedstat >> onCpuNs) total += double(onCpuNs) / 1e6;
  }
  return total;
}

long residentKilobytes(pid_t pid) {
  return statusField(pid, "VmRSS");
}

long peakResidentKilobytes(pid_t pid) {
  return statusField(pid, "VmHWM");
}

StrokeFigures drawStrokes(const XDisplay& display, Window window, pid_t app, const Rect& area,
                          const StrokePlan& plan) {
  Display* x = display.connection();
  DamageWatch damage(x, window);
  int originX = 0;
  int originY = 0;
  Window child = 0;
  XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &originX, &originY, &child);

  std::mt19937 random(plan.seed);
  const int spanX = std::max(1, area.width - 40 - plan.movesPerStroke * 6);
  const int spanY = std::max(1, area.height - 40);
  StrokeFigures figures;
  figures.moves = plan.strokes * plan.movesPerStroke;
  const double appCpu0 = cpuMilliseconds(app);
  const double serverCpu0 = cpuMilliseconds(display.serverPid());
  double next = nowMs();
  int lastX = 0;
  int lastY = 0;
  for (int s = 0; s < plan.strokes; ++s) {
    int px = area.x + 20 + static_cast<int>(random() % unsigned(spanX));
    int py = area.y + 20 + static_cast<int>(random() % unsigned(spanY));
    XTestFakeMotionEvent(x, -1, originX + px, originY + py, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    sleepMs(plan.intervalMs);
    next = std::max(next, nowMs());
    for (int m = 0; m < plan.movesPerStroke; ++m) {
      px += 6;
      py += (m % 2) ? 5 : -4;
      if (!plan.waitForFrames) {
        sleepMs(next - nowMs());
        next += plan.intervalMs;
      }
      damage.drain();
      const double start = nowMs();
      XTestFakeMotionEvent(x, -1, originX + px, originY + py, CurrentTime);
      XFlush(x);
      if (plan.waitForFrames) {
        const double latency = damage.waitFor(px, py, start, plan.timeoutMs);
        if (latency < 0) {
          ++figures.missedFrames;
        } else {
          figures.latenciesMs.push_back(latency);
        }
        sleepMs(plan.intervalMs);
      }
      lastX = px;
      lastY = py;
    }
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    sleepMs(plan.intervalMs);
  }
  // Until the window shows the last move: the backlog belongs to the moves.
  damage.waitFor(lastX, lastY, nowMs(), 3000);
  figures.appCpuUsPerMove = (cpuMilliseconds(app) - appCpu0) * 1000 / figures.moves;
  figures.serverCpuUsPerMove =
      (cpuMilliseconds(display.serverPid()) - serverCpu0) * 1000 / figures.moves;
  std::sort(figures.latenciesMs.begin(), figures.latenciesMs.end());
  return figures;
}

}  // namespace bench
