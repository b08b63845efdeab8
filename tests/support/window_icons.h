// What a window shows the window manager, read from the X server as a desktop would.
#pragma once

#include <gdkmm/pixbuf.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// One picture of a window's _NET_WM_ICON: ARGB pixels, not premultiplied, row by row.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The pictures of the window's _NET_WM_ICON, through xprop; none when it has no icon.
std::vector<WindowIcon> windowIcons(const std::string& windowId);

// The same, once the window has them or `deadline` has passed: the application gives its
// window the icon after the first frame.
std::vector<WindowIcon> windowIconsOnceSet(const std::string& windowId,
                                           std::chrono::milliseconds deadline);

// The window's WM_CLASS class (its second word), through xprop.
std::string windowClass(const std::string& windowId);

// The largest difference of a channel between `icon` and `picture` of the same size; 256
// when the sizes differ.
int iconDifference(const WindowIcon& icon, const Glib::RefPtr<Gdk::Pixbuf>& picture);

}  // namespace testing_support
