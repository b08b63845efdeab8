// A private virtual X display for a benchmark, and what a benchmark asks of it: windows of a
// process, their pixels, pointer clicks.
#pragma once

#include "child_process.h"

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bench {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Colour {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Colour&) const = default;
};

// What a window shows, read once.
class WindowPixels {
 public:
  WindowPixels(Display* display, Window window);
  int width() const { return width_; }
  int height() const { return height_; }
  Colour at(int x, int y) const;
  // How many distinct colours `area` holds, looked at every 4 pixels.
  std::size_t colours(const Rect& area) const;
  // The largest block of pure white: of the longest white runs of rows, each grown up and down
  // while the rows stay white over it, the one that makes the largest block.
  Rect largestWhiteBlock() const;

 private:
  struct Release {
    void operator()(XImage* image) const;
  };
  std::unique_ptr<XImage, Release> image_;
  int width_ = 0;
  int height_ = 0;
};

class XDisplay {
 public:
  // Starts Xvfb on `name` (":93"), or on a free display when empty, at `width` x `height`.
  XDisplay(const std::string& name, int width, int height);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const { return name_; }
  pid_t serverPid() const { return server_.pid(); }
  Display* connection() const { return display_; }

  // The largest mapped top-level window of process `pid`, waiting for it up to `deadline`.
  std::optional<Window> windowOf(pid_t pid, std::chrono::milliseconds deadline) const;
  // The largest mapped top-level window of any process.
  std::optional<Window> largestWindow(std::chrono::milliseconds deadline) const;
  // Moves the pointer by a pixel and back: a nested mutter passes absolute test motions on to
  // its clients only after a relative one, now and then.
  void nudgePointer() const;
  WindowPixels pixels(Window window) const { return WindowPixels(display_, window); }
  // Waits until `condition` holds on the window's pixels, looking every 50 ms.
  bool waitForPixels(Window window, const std::function<bool(const WindowPixels&)>& condition,
                     std::chrono::milliseconds deadline) const;
  void click(Window window, int x, int y) const;
  // Turns the wheel `clicks` notches down (up when negative) with the pointer at (x, y).
  void scroll(Window window, int x, int y, int clicks) const;

 private:
  void press(Window window, int x, int y, unsigned button, int times) const;
  // The largest mapped top-level window for which `owned` holds.
  std::optional<Window> largest(const std::function<bool(Window)>& owned,
                                std::chrono::milliseconds deadline) const;

  ChildProcess server_;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace bench
