/*
 * Runs a virtual X server and answers questions about its windows over one Xlib connection. An
 * XDisplay starts Xvfb, connects to it, finds windows by polling the root's children, and sends
 * pointer input through XTest. WindowPixels copies a window's picture once and is then examined
 * without asking the server again, so waitForPixels takes a new copy for every look. Waits sleep
 * between looks and always look at least once, even with a deadline of zero.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Counts the zero bits below the mask: 0xFF00 gives 8. An empty mask gives 0 instead of looping
// for ever.
int maskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

std::vector<std::string> serverCommand(const std::string& name, int width, int height) {
  std::vector<std::string> argv{"Xvfb"};
  // Without a name, -displayfd 1 has Xvfb choose a free display and write its number to standard
  // output, where the XDisplay constructor reads it. With a name such as ":93" that is passed as
  // it is.
  argv.push_back(name.empty() ? "-displayfd" : name);
  if (name.empty()) argv.push_back("1");
  for (const char* word : {"-screen", "0"}) argv.emplace_back(word);
  argv.push_back(std::to_string(width) + "x" + std::to_string(height) + "x24");
  // By default the server resets when its last client leaves; -noreset keeps it as it is between
  // clients.
  for (const char* word : {"-nolisten", "tcp", "-noreset"}) argv.emplace_back(word);
  return argv;
}

}  // namespace

// XDestroyImage frees the pixel data together with the image, which a plain delete would not.
void WindowPixels::Release::operator()(XImage* image) const {
  XDestroyImage(image);
}

WindowPixels::WindowPixels(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  width_ = attributes.width;
  height_ = attributes.height;
  image_.reset(XGetImage(display, window, 0, 0, width_, height_, AllPlanes, ZPixmap));
  if (!image_) throw std::runtime_error("cannot read the window's pixels");
}

// Coordinates must lie inside the window; they are not checked here. With a green mask of 0xFF00,
// pixel 0x3366CC is cut to 0x6600 and shifted by 8 to 0x66, 102.
Colour WindowPixels::at(int x, int y) const {
  const unsigned long pixel = XGetPixel(image_.get(), x, y);
  auto channel = [pixel](unsigned long mask) {
    return static_cast<int>((pixel & mask) >> maskShift(mask)) & 0xFF;
  };
  // A window of a visual Xlib does not know of (one the toolkit chose for GL) comes without
  // masks: it is true colour in the usual order.
  if (!image_->red_mask) return {channel(0xFF0000), channel(0xFF00), channel(0xFF)};
  return {channel(image_->red_mask), channel(image_->green_mask), channel(image_->blue_mask)};
}

// Cuts the area at the window's right and bottom edges only, so its left and top must not be
// negative. Details that fall between the sampled pixels can be missed.
std::size_t WindowPixels::colours(const Rect& area) const {
  std::set<int> seen;
  for (int y = area.y; y < area.y + area.height && y < height_; y += 4) {
    for (int x = area.x; x < area.x + area.width && x < width_; x += 4) {
      const Colour c = at(x, y);
      seen.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  }
  return seen.size();
}

Rect WindowPixels::largestWhiteBlock() const {
  const Colour white{255, 255, 255};
  // Looks at every second pixel, as growing a block tests many rows.
  auto rowWhite = [&](int y, int left, int width) {
    for (int x = left; x < left + width; x += 2) {
      if (!(at(x, y) == white)) return false;
    }
    return true;
  };
  // The longest white run of every 4th row, grown up and down; the largest block wins (a
  // window's edge may hold a longer run than its canvas).
  Rect best;
  for (int y = 0; y < height_; y += 4) {
    Rect run{0, y, 0, 1};
    for (int x = 0; x < width_;) {
      if (!(at(x, y) == white)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width_ && at(end, y) == white) ++end;
      // Only a strictly longer run replaces the one found, so the leftmost wins a tie.
      if (end - x > run.width) run = {x, y, end - x, 1};
      x = end;
    }
    // Skips a row whose run could not win even at the window's full height: 300 px in a window 800
    // high is at most 240,000 px, no match for a 1000x600 block already found. With no white
    // anywhere the result stays an empty Rect.
    if (run.width == 0 || long(run.width) * height_ <= long(best.width) * best.height) continue;
    int top = y;
    while (top > 0 && rowWhite(top - 1, run.x, run.width)) --top;
    int bottom = y;
    while (bottom + 1 < height_ && rowWhite(bottom + 1, run.x, run.width)) ++bottom;
    const Rect block{run.x, top, run.width, bottom - top + 1};
    if (long(block.width) * block.height > long(best.width) * best.height) best = block;
  }
  return best;
}

// The name is read from the server's output, so server_ has to be declared, and thus started,
// before name_.
XDisplay::XDisplay(const std::string& name, int width, int height)
    : server_(serverCommand(name, width, height), {}, name.empty()),
      name_(name.empty() ? ":" + server_.readLine(std::chrono::seconds(10)) : name) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The server may not accept connections yet, so opening is tried every 20 ms, until 10 s have
  // passed or the server has ended.
  while (!(display_ = XOpenDisplay(name_.c_str()))) {
    if (std::chrono::steady_clock::now() > end || !server_.running()) {
      throw std::runtime_error("Xvfb did not start on " + name_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

XDisplay::~XDisplay() {
  // Runs before the members are destroyed, so the connection closes while server_ still exists.
  if (display_) XCloseDisplay(display_);
}

// Goes by the _NET_WM_PID property that toolkits set on their windows; a window without it belongs
// to no process here.
std::optional<Window> XDisplay::windowOf(pid_t pid, std::chrono::milliseconds deadline) const {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  return largest(
      [&](Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) != Success ||
            !data) {
          return false;
        }
        // Xlib hands 32-bit properties over as an array of long, even where long has 64 bits, so
        // reading an int array would go wrong beyond the first item.
        const long owner = *reinterpret_cast<long*>(data);
        XFree(data);
        return owner == pid;
      },
      deadline);
}

std::optional<Window> XDisplay::largestWindow(std::chrono::milliseconds deadline) const {
  return largest([](Window) { return true; }, deadline);
}

// Asks the server anew every 50 ms, as windows may be mapped at any time. It settles for the first
// look that finds a match, so a larger window that appears later is not waited for.
std::optional<Window> XDisplay::largest(const std::function<bool(Window)>& owned,
                                        std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  do {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> best;
    long bestArea = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
          continue;
        }
        const long area = long(attributes.width) * attributes.height;
        // The size is compared first, so that `owned`, which may cost a round trip to the server,
        // is asked only about windows that could win.
        if (area > bestArea && owned(children[i])) {
          best = children[i];
          bestArea = area;
        }
      }
      if (children) XFree(children);
    }
    if (best) return best;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

void XDisplay::nudgePointer() const {
  XTestFakeRelativeMotionEvent(display_, 1, 1, CurrentTime);
  XTestFakeRelativeMotionEvent(display_, -1, -1, CurrentTime);
  XSync(display_, False);
}

// The deadline is checked between looks, so a slow condition can run past it.
bool XDisplay::waitForPixels(Window window,
                             const std::function<bool(const WindowPixels&)>& condition,
                             std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  do {
    if (condition(pixels(window))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

void XDisplay::click(Window window, int x, int y) const {
  press(window, x, y, 1, 1);
}

// X knows the wheel as buttons, 4 for up and 5 for down, one press and release per notch: -3
// presses button 4 three times.
void XDisplay::scroll(Window window, int x, int y, int clicks) const {
  press(window, x, y, clicks < 0 ? 4 : 5, clicks < 0 ? -clicks : clicks);
}

// The pointer goes to its place before any button, so that the window under it receives the
// presses.
void XDisplay::press(Window window, int x, int y, unsigned button, int times) const {
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                        &child);
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  nudgePointer();
  for (int i = 0; i < times; ++i) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
  }
  // Waits until the server has handled the input, not until the program has reacted to it; callers
  // wait for that themselves, for instance with waitForPixels.
  XSync(display_, False);
}

}  // namespace bench
