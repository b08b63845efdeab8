// Draws strokes into a window through XTest, as a mouse would, and measures per pointer move
// the CPU time the app and what composes the display (the X server, or the Wayland compositor)
// spent and, when asked, the time until the display shows the move: on X11 the X server's
// damage report on the app's window covering the new pointer position; on Wayland the first
// frame of the compositor's output in which the new segment of the stroke is drawn (the
// compositor redraws its whole output, pointer moves alone included).
#pragma once

#include "painting_apps.h"

#include <sys/types.h>

#include <optional>
#include <vector>

namespace bench {

struct StrokePlan {
  int strokes = 60;
  int movesPerStroke = 20;
  double intervalMs = 8;  // 125 Hz, a common mouse
  // Latency: after each move wait for its frame (up to timeoutMs), then `intervalMs`. The
  // strokes then lie side by side in slots, none over another, from `firstSlot` on.
  bool waitForFrames = false;
  int firstSlot = 0;
  double timeoutMs = 500;
  unsigned seed = 7;
  // Under a compositor, the colour a stroke is drawn in (see inkOf): a move's frame is the one
  // in which its segment shows in it.
  std::optional<Colour> ink;
  // Where in the app's stroke area the strokes go; all of it when unset.
  std::optional<Rect> within;
};

struct StrokeFigures {
  int moves = 0;
  double appCpuUsPerMove = 0;
  double serverCpuUsPerMove = 0;    // the compositor's: the X server, or the Wayland compositor
  std::vector<double> latenciesMs;  // sorted; empty unless frames were waited for
  int missedFrames = 0;             // moves whose frame did not come within the time-out
  double percentile(double p) const;
};

// Sum of the on-CPU time of every thread of `pid`, in milliseconds.
double cpuMilliseconds(pid_t pid);
// Resident and peak resident memory of `pid`, in kB.
long residentKilobytes(pid_t pid);
long peakResidentKilobytes(pid_t pid);

// The colour the app's tool draws in, from a short stroke at the top-left of its stroke area.
Colour inkOf(const PaintingApp& app);

// Strokes inside the app's stroke area.
StrokeFigures drawStrokes(const PaintingApp& app, const StrokePlan& plan);

}  // namespace bench
