/*
 * Plays synthetic mouse strokes into a painting program and turns what follows into CPU and
 * latency figures. drawStrokes sends the pointer input, reads the CPU counters in /proc before and
 * after, and lets a DamageWatch on the same X connection time the moves when the plan asks for it.
 * On Wayland it also compares window pixels with an ink colour; inkOf finds that colour with a
 * test stroke, so it has to run before the plan is filled in.
 */
#include "stroke_probe.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

// Finds the line that starts with the field's name and a colon, so a longer name with the same
// beginning does not match. For "VmRSS:    5120 kB" stol skips the blanks and stops at the unit,
// giving 5120. The result is -1 when the process or the field is not there.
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
    // Raw rectangles make the server report every damaged area as an event of its own, so nothing
    // has to be subtracted from the damage between frames. The sync makes sure the watch is in
    // place before the first stroke.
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

  // Throws away every queued event of the connection, of whatever kind, so nothing else may be
  // waiting for events on it.
  void drain() {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  // Milliseconds from `start` until damage covers (x, y) and `shown` holds after it, or -1
  // after `timeoutMs`.
  double waitFor(int x, int y, double start, double timeoutMs,
                 const std::function<bool()>& shown = nullptr) {
    const int fd = ConnectionNumber(display_);
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // Other events on the connection are dropped here too.
        if (event.type != eventBase_ + XDamageNotify) continue;
        const auto& area = reinterpret_cast<XDamageNotifyEvent&>(event).area;
        // The damage area and (x, y) are both in the window's coordinates. Damage that covers the
        // point while `shown` still fails is used up, and the wait goes on to the next report.
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height &&
            (!shown || shown())) {
          return nowMs() - start;
        }
      }
      // The time-out counts from `start`, not from the call, so it shares its origin with the
      // latency returned.
      const double left = timeoutMs - (nowMs() - start);
      if (left <= 0) return -1;
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd, &fds);
      // Sleeps until the connection has data, but 2 ms at most (2000 microseconds), then looks at
      // the queue and the time-out again.
      timeval wait{0, static_cast<long>(std::min(left, 2.0) * 1000)};
      select(fd + 1, &fds, nullptr, nullptr, &wait);
    }
  }

 private:
  Display* display_;
  int eventBase_ = 0;
  Damage damage_ = 0;
};

// Allows 8 steps per channel, so 247 passes for 255 and 246 does not.
bool looksLike(const Colour& a, const Colour& b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

// Takes the channels as 8 bits each with red highest: 0x3366CC gives 51, 102, 204. Black stands
// for an image that could not be had.
Colour pixelAt(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

}  // namespace

// Relies on the latencies being sorted, as drawStrokes leaves them. With 100 of them p = 50 picks
// index 50, and p = 100 is held to the last, index 99; with none the result is not a number.
double StrokeFigures::percentile(double p) const {
  if (latenciesMs.empty()) return NAN;
  const auto index = static_cast<std::size_t>(p / 100.0 * double(latenciesMs.size()));
  return latenciesMs[std::min(index, latenciesMs.size() - 1)];
}

// The first number in a thread's schedstat is its time on a CPU in nanoseconds, much finer than
// the clock ticks of /proc's stat. Threads that have ended have no entry, and a process that is
// gone adds up to 0.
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

StrokeFigures drawStrokes(const PaintingApp& app, const StrokePlan& plan) {
  const XDisplay& display = app.display();
  Display* x = display.connection();
  const Window window = app.window();
  const Rect area = plan.within.value_or(app.strokeArea());
  const bool composited = app.session().system() == DisplaySystem::Wayland;
  DamageWatch damage(x, window);
  int originX = 0;
  int originY = 0;
  Window child = 0;
  // XTest places the pointer in root coordinates, while strokes, damage and pixels use the
  // window's, hence the offset.
  XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &originX, &originY, &child);
  display.nudgePointer();

  std::mt19937 random(plan.seed);
  // Each move goes 6 px to the right, so the default 20 moves make a stroke 120 px wide. An
  // 800x600 area less 20 px margins then leaves starting points over 640x560 px and 35 rows of
  // slots; the lower limit of 1 keeps the divisions below from dividing by zero.
  const int strokeWidth = plan.movesPerStroke * 6;
  const int spanX = std::max(1, area.width - 40 - strokeWidth);
  const int spanY = std::max(1, area.height - 40);
  // Side by side for latency: slots in a column 16 px apart, then the next column.
  const int rows = std::max(1, spanY / 16);
  StrokeFigures figures;
  figures.moves = plan.strokes * plan.movesPerStroke;
  const double appCpu0 = cpuMilliseconds(app.pid());
  const double serverCpu0 = cpuMilliseconds(app.session().compositorPid());
  double next = nowMs();
  int lastX = 0;
  int lastY = 0;
  for (int s = 0; s < plan.strokes; ++s) {
    // The fixed seed gives programs with equally large areas the same strokes.
    int px = area.x + 20 + static_cast<int>(random() % unsigned(spanX));
    int py = area.y + 20 + static_cast<int>(random() % unsigned(spanY));
    if (plan.waitForFrames) {
      // With 35 rows and 120 px strokes, slot 37 is column 1, row 2: 136 px right of and 32 px
      // below the first slot. Columns past the span wrap round to the left.
      const int slot = plan.firstSlot + s;
      px = area.x + 20 + ((slot / rows) * (strokeWidth + 16)) % std::max(1, spanX);
      py = area.y + 20 + (slot % rows) * 16;
    }
    XTestFakeMotionEvent(x, -1, originX + px, originY + py, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    sleepMs(plan.intervalMs);
    // Starts the schedule afresh if the last stroke overran, so that lost time is not made up in a
    // burst of moves.
    next = std::max(next, nowMs());
    for (int m = 0; m < plan.movesPerStroke; ++m) {
      const int fromX = px;
      const int fromY = py;
      px += 6;
      // Up 4 and down 5 in turn gives a zigzag that sinks 1 px every two moves, 10 px over 20
      // moves.
      py += (m % 2) ? 5 : -4;
      if (!plan.waitForFrames) {
        // Sleeps up to a planned time rather than for a fixed one, so the cost of sending a move
        // does not slow the rate.
        sleepMs(next - nowMs());
        next += plan.intervalMs;
      }
      // Under a compositor, the segment's own pixels tell its frame from one that moved only
      // the pointer: in its middle, behind the pointer, where no pointer is drawn.
      const int markX = (fromX + px) / 2;
      const int markY = (fromY + py) / 2;
      const bool inked = composited && plan.waitForFrames && plan.ink;
      // Has to be read before the move is sent. Where the ink already shows, the move counts
      // neither as a latency nor as missed.
      const bool measured = !inked || !looksLike(pixelAt(x, window, markX, markY), *plan.ink);
      // Reports of earlier frames must go before the clock starts, or one of them could pass for
      // this move's frame.
      damage.drain();
      const double start = nowMs();
      XTestFakeMotionEvent(x, -1, originX + px, originY + py, CurrentTime);
      XFlush(x);
      if (plan.waitForFrames) {
        const double latency =
            !measured ? 0
            : inked   ? damage.waitFor(
                          px, py, start, plan.timeoutMs,
                          [&] { return looksLike(pixelAt(x, window, markX, markY), *plan.ink); })
                    : damage.waitFor(px, py, start, plan.timeoutMs);
        if (!measured) {
          // the segment lies over an earlier stroke of the same ink: nothing to see change
        } else if (latency < 0) {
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
  // Milliseconds times 1000 over the moves: 600 ms for 1200 moves is 500 microseconds each.
  figures.appCpuUsPerMove = (cpuMilliseconds(app.pid()) - appCpu0) * 1000 / figures.moves;
  figures.serverCpuUsPerMove =
      (cpuMilliseconds(app.session().compositorPid()) - serverCpu0) * 1000 / figures.moves;
  std::sort(figures.latenciesMs.begin(), figures.latenciesMs.end());
  return figures;
}

// Expects a white canvas, since white is taken for no stroke yet. Up to five strokes are tried, 12
// px apart.
Colour inkOf(const PaintingApp& app) {
  Display* x = app.display().connection();
  const Rect& area = app.strokeArea();
  int originX = 0;
  int originY = 0;
  Window child = 0;
  XTranslateCoordinates(x, app.window(), DefaultRootWindow(x), 0, 0, &originX, &originY, &child);
  const Colour white{255, 255, 255};
  // A nested compositor now and then passes none of the test pointer's input on to its client
  // until the pointer moves again: a stroke that does not show is drawn again, lower down.
  for (int attempt = 0; attempt < 5; ++attempt) {
    app.display().nudgePointer();
    const int y = area.y + 10 + 12 * attempt;
    XTestFakeMotionEvent(x, -1, originX + area.x + 10, originY + y, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    for (int step = 1; step <= 10; ++step) {
      XTestFakeMotionEvent(x, -1, originX + area.x + 10 + 6 * step, originY + y, CurrentTime);
      // Sending each step by itself, 20 ms apart, lets the program see a drag and not a single
      // jump.
      XSync(x, False);
      sleepMs(20);
    }
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    // The pointer away from the stroke, and the stroke read once it has stopped changing.
    XTestFakeMotionEvent(x, -1, originX + area.x + area.width - 5,
                         originY + area.y + area.height - 5, CurrentTime);
    XSync(x, False);
    Colour ink = white;
    int settled = 0;
    for (int tries = 0; settled < 5 && tries < 100; ++tries) {
      sleepMs(20);
      // The stroke runs from 10 to 70 px into the area, so 40 is its middle.
      const Colour now = pixelAt(x, app.window(), area.x + 40, y);
      // Five readings in a row must equal the one before them, so the colour stands for at least
      // six readings, 20 ms apart. After 100 readings, about 2 s, the attempt is given up.
      settled = now == ink && !(now == white) ? settled + 1 : 0;
      ink = now;
    }
    if (settled >= 5) return ink;
  }
  throw std::runtime_error(std::string(app.name()) + " draws no stroke");
}

}  // namespace bench
