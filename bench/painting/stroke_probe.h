// Draws strokes into a window through XTest, as a mouse would, and measures per pointer move
// the CPU time the app and the X server spent and, when asked, the time until the X server
// reports damage on the window covering the new pointer position: the frame that shows it.
#pragma once

#include "x_display.h"

#include <sys/types.h>

#include <vector>

namespace bench {

struct StrokePlan {
  int strokes = 60;
  int movesPerStroke = 20;
  double intervalMs = 8;  // 125 Hz, a common mouse
  // Latency: after each move wait for its frame (up to timeoutMs), then `intervalMs`.
  bool waitForFrames = false;
  double timeoutMs = 500;
  unsigned seed = 7;
};

struct StrokeFigures {
  int moves = 0;
  double appCpuUsPerMove = 0;
  double serverCpuUsPerMove = 0;
  std::vector<double> latenciesMs;  // sorted; empty unless frames were waited for
  int missedFrames = 0;
  double percentile(double p) const;
};

// Sum of the on-CPU time of every thread of `pid`, in milliseconds.
double cpuMilliseconds(pid_t pid);
// Resident and peak resident memory of `pid`, in kB.
long residentKilobytes(pid_t pid);
long peakResidentKilobytes(pid_t pid);

// Strokes inside `area` (window coordinates) of `window`.
StrokeFigures drawStrokes(const XDisplay& display, Window window, pid_t app, const Rect& area,
                          const StrokePlan& plan);

}  // namespace bench
