/*
 * Reads a window's icons and class by running xprop and parsing the text it prints, and compares
 * an icon with a picture. Because the X server is asked by window id, the result is what other
 * programs see, not what the toolkit believes it has set. Missing properties give empty results.
 */
#include "window_icons.h"

#include "main_loop.h"
#include "process.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace testing_support {

std::vector<WindowIcon> windowIcons(const std::string& windowId) {
  // "_NET_WM_ICON = 16, 16, 4278190080, ..." as plain cardinals.
  const std::string text = commandOutput(
      {"xprop", "-id", windowId, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
  std::vector<std::uint32_t> values;
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return {};
  const char* at = text.data() + equals + 1;
  const char* end = text.data() + text.size();
  while (at < end) {
    while (at < end && (*at == ' ' || *at == ',' || *at == '\n')) ++at;
    std::uint32_t value = 0;
    // Stops at the first character that is not a digit; the loop above then skips the separators.
    // Other text ends the list, keeping the numbers read so far.
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc()) break;
    values.push_back(value);
    at = next;
  }
  std::vector<WindowIcon> icons;
  // Icons follow one another as width, height and pixels: a 16 by 16 icon takes 2 + 256 values, so
  // the next starts at 258.
  for (std::size_t i = 0; i + 2 <= values.size();) {
    WindowIcon icon{int(values[i]), int(values[i + 1]), {}};
    const std::size_t count = std::size_t(icon.width) * std::size_t(icon.height);
    // A list cut short ends here, before the copy below could read past its end.
    if (i + 2 + count > values.size()) break;
    icon.pixels.assign(values.begin() + long(i) + 2, values.begin() + long(i + 2 + count));
    icons.push_back(std::move(icon));
    i += 2 + count;
  }
  return icons;
}

std::vector<WindowIcon> windowIconsOnceSet(const std::string& windowId,
                                           std::chrono::milliseconds deadline) {
  std::vector<WindowIcon> icons;
  runUntil(
      [&] {
        // Each check runs xprop again, as the property may be set some time after the window
        // appears.
        icons = windowIcons(windowId);
        return !icons.empty();
      },
      deadline);
  return icons;
}

std::string windowClass(const std::string& windowId) {
  // WM_CLASS = "crayonia", "Crayonia"
  const std::string text = commandOutput({"xprop", "-id", windowId, "-notype", "WM_CLASS"});
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return {};
  const std::size_t open = text.find('"', comma);
  // If no opening quote was found, open + 1 wraps to 0; the check below catches that case.
  const std::size_t close = text.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

int iconDifference(const WindowIcon& icon, const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  if (!picture || picture->get_width() != icon.width || picture->get_height() != icon.height) {
    // One more than the largest possible channel difference, 255, so a wrong size cannot pass for
    // a bad match.
    return 256;
  }
  const int channels = picture->get_n_channels();
  const guint8* rows = picture->get_pixels();
  int worst = 0;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      // Rows are stepped by the rowstride, as a pixbuf may pad them beyond width times channels.
      const guint8* p = rows + y * picture->get_rowstride() + x * channels;
      const std::uint32_t argb = icon.pixels[std::size_t(y * icon.width + x)];
      const int alpha = channels == 4 ? p[3] : 255;
      // Alpha comes first in both arrays, so a `compared` of 1 looks at alpha alone. The icon
      // packs it in the top byte: 0x80FF0000 gives 128, 255, 0, 0.
      const int expected[] = {alpha, p[0], p[1], p[2]};
      const int shown[] = {int(argb >> 24), int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF),
                           int(argb & 0xFF)};
      // A fully transparent pixel's colour is not seen.
      const int compared = alpha == 0 && shown[0] == 0 ? 1 : 4;
      for (int c = 0; c < compared; ++c) worst = std::max(worst, std::abs(expected[c] - shown[c]));
    }
  }
  return worst;
}

}  // namespace testing_support
