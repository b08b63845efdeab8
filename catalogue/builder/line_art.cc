#include "line_art.h"

#include "pixel_groups.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crayonia::catalogue {
namespace {

// Colour differences across a pixel below the first make no line; above the second, a solid
// one. Smooth gradients change too little from pixel to pixel to reach either.
constexpr float kEdgeFaint = 0.09f;
constexpr float kEdgeSolid = 0.22f;
// Luminance that counts as an outline the artist drew dark: black, and the darkest browns,
// blues and greys, not red or mid green.
constexpr float kDarkSolid = 0.16f;
constexpr float kDarkFaint = 0.28f;
// A dark shape that holds a disc of this radius somewhere is an area to colour in, not an
// outline; within it, bands up to twice the second radius wide still count as outlines.
constexpr int kAreaRadius = 24;
constexpr int kOutlineRadius = 9;
// Groups of ink smaller than this many pixels are specks, not lines.
constexpr std::size_t kSpeckArea = 14;
constexpr float kSpeckInk = 0.3f;
// How dark the pixels beside a line become.
constexpr float kThickening = 0.6f;
// Ink between these, interpolated when lines are enlarged, becomes an edge about a pixel wide.
constexpr float kEnlargedFaint = 0.2f;
constexpr float kEnlargedSolid = 0.7f;

float smoothStep(float from, float to, float value) {
  const float t = std::clamp((value - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float colourDistance(const ColourPlanes& p, std::size_t a, std::size_t b) {
  const float red = p.red[a] - p.red[b];
  const float green = p.green[a] - p.green[b];
  const float blue = p.blue[a] - p.blue[b];
  // Weighted as the eye weighs the channels, scaled so that black against white is 1.
  return std::sqrt((2 * red * red + 4 * green * green + 3 * blue * blue) / 9);
}

// How much the colour changes across the pixel at (x, y), from its left to its right neighbour
// and from above to below, so that an anti-aliased boundary counts with its whole contrast.
float colourChangeAt(const ColourPlanes& picture, int x, int y) {
  const auto index = [&picture](int at, int row) {
    return static_cast<std::size_t>(row) * picture.width + at;
  };
  const int left = std::max(0, x - 1);
  const int right = std::min(picture.width - 1, x + 1);
  const int up = std::max(0, y - 1);
  const int down = std::min(picture.height - 1, y + 1);
  return std::max(colourDistance(picture, index(left, y), index(right, y)),
                  colourDistance(picture, index(x, up), index(x, down)));
}

// Chamfer distances (3 per straight step, 4 per diagonal one) from every pixel to the nearest
// pixel where `source` holds.
std::vector<int> distanceTo(const std::vector<bool>& source, int width, int height) {
  constexpr int kFar = std::numeric_limits<int>::max() / 2;
  std::vector<int> distance(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) distance[i] = source[i] ? 0 : kFar;
  const auto at = [&](int x, int y) -> int& {
    return distance[static_cast<std::size_t>(y) * width + x];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int& d = at(x, y);
      if (x > 0) d = std::min(d, at(x - 1, y) + 3);
      if (y > 0) {
        d = std::min(d, at(x, y - 1) + 3);
        if (x > 0) d = std::min(d, at(x - 1, y - 1) + 4);
        if (x + 1 < width) d = std::min(d, at(x + 1, y - 1) + 4);
      }
    }
  }
  for (int y = height - 1; y >= 0; --y) {
    for (int x = width - 1; x >= 0; --x) {
      int& d = at(x, y);
      if (x + 1 < width) d = std::min(d, at(x + 1, y) + 3);
      if (y + 1 < height) {
        d = std::min(d, at(x, y + 1) + 3);
        if (x + 1 < width) d = std::min(d, at(x + 1, y + 1) + 4);
        if (x > 0) d = std::min(d, at(x - 1, y + 1) + 4);
      }
    }
  }
  return distance;
}

// The dark pixels to leave out because they fill an area: in a dark shape somewhere wider than
// an outline ever is, the parts a disc of kOutlineRadius fits in. Outlines drawn with a brush
// swell here and there but never that wide, so they stay whole.
std::vector<bool> darkAreas(const std::vector<bool>& dark, int width, int height) {
  std::vector<bool> light(dark.size());
  for (std::size_t i = 0; i < dark.size(); ++i) light[i] = !dark[i];
  const std::vector<int> fromLight = distanceTo(light, width, height);
  const Groups groups = groupPixels(dark, width, height);
  std::vector<bool> isArea(groups.size.size(), false);
  for (std::size_t i = 0; i < dark.size(); ++i) {
    if (dark[i] && fromLight[i] > 3 * kAreaRadius) {
      isArea[static_cast<std::size_t>(groups.label[i] - 1)] = true;
    }
  }
  std::vector<bool> cores(dark.size());
  for (std::size_t i = 0; i < dark.size(); ++i) {
    cores[i] = dark[i] && isArea[static_cast<std::size_t>(groups.label[i] - 1)] &&
               fromLight[i] > 3 * kOutlineRadius;
  }
  const std::vector<int> fromCores = distanceTo(cores, width, height);
  std::vector<bool> area(dark.size());
  for (std::size_t i = 0; i < dark.size(); ++i) {
    area[i] = dark[i] && fromCores[i] <= 3 * kOutlineRadius;
  }
  return area;
}

void removeSpecks(InkPlane& plane) {
  const int width = plane.width;
  const int height = plane.height;
  std::vector<bool> inked(plane.ink.size());
  for (std::size_t i = 0; i < inked.size(); ++i) inked[i] = plane.ink[i] >= kSpeckInk;
  Groups groups = groupPixels(inked, width, height);
  std::vector<int>& group = groups.label;
  for (int& label : group) {
    if (label > 0 && groups.size[static_cast<std::size_t>(label - 1)] < kSpeckArea) label = -1;
  }
  // Faint pixels go with the group they touch: kept beside a line, dropped beside a speck or
  // alone.
  std::vector<float> cleaned(plane.ink.size(), 0.0f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (group[i] > 0) {
        cleaned[i] = plane.ink[i];
        continue;
      }
      if (group[i] < 0 || plane.ink[i] <= 0) continue;
      bool besideLine = false;
      for (int dy = -1; dy <= 1 && !besideLine; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          if (group[static_cast<std::size_t>(ny) * width + nx] > 0) {
            besideLine = true;
            break;
          }
        }
      }
      if (besideLine) cleaned[i] = plane.ink[i];
    }
  }
  plane.ink = std::move(cleaned);
}

// Widens every line by about a pixel on each side, the new edge half as dark as the line
// beside it, so lines stay smooth.
void thicken(InkPlane& plane) {
  const int width = plane.width;
  const int height = plane.height;
  std::vector<float> wider(plane.ink);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      float near = 0;
      if (x > 0) near = std::max(near, plane.ink[i - 1]);
      if (x + 1 < width) near = std::max(near, plane.ink[i + 1]);
      if (y > 0) near = std::max(near, plane.ink[i - width]);
      if (y + 1 < height) near = std::max(near, plane.ink[i + width]);
      wider[i] = std::max(plane.ink[i], kThickening * near);
    }
  }
  plane.ink = std::move(wider);
}

}  // namespace

ColourPlanes planesOnWhite(const unsigned char* data, int width, int height, int stride) {
  ColourPlanes planes;
  planes.width = width;
  planes.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  planes.red.resize(count);
  planes.green.resize(count);
  planes.blue.resize(count);
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = row[x];
      const float white = 255.0f - static_cast<float>(pixel >> 24);
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      planes.red[i] = (static_cast<float>((pixel >> 16) & 0xff) + white) / 255.0f;
      planes.green[i] = (static_cast<float>((pixel >> 8) & 0xff) + white) / 255.0f;
      planes.blue[i] = (static_cast<float>(pixel & 0xff) + white) / 255.0f;
    }
  }
  return planes;
}

InkPlane traceLines(const ColourPlanes& picture) {
  const int width = picture.width;
  const int height = picture.height;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  InkPlane lines{width, height, std::vector<float>(count, 0.0f)};
  if (count == 0) return lines;

  // Edges: where the colour changes.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      lines.ink[static_cast<std::size_t>(y) * width + x] =
          smoothStep(kEdgeFaint, kEdgeSolid, colourChangeAt(picture, x, y));
    }
  }

  // Outlines the artist drew: thin dark strokes, kept whole.
  std::vector<float> darkness(count);
  std::vector<bool> dark(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float luminance =
        0.299f * picture.red[i] + 0.587f * picture.green[i] + 0.114f * picture.blue[i];
    darkness[i] = smoothStep(kDarkFaint, kDarkSolid, luminance);
    dark[i] = luminance < kDarkFaint;
  }
  const std::vector<bool> wide = darkAreas(dark, width, height);
  for (std::size_t i = 0; i < count; ++i) {
    if (!wide[i]) lines.ink[i] = std::max(lines.ink[i], darkness[i]);
  }

  removeSpecks(lines);
  thicken(lines);
  return lines;
}

InkPlane enlarge(const InkPlane& lines, int width, int height) {
  InkPlane large{width, height, std::vector<float>(static_cast<std::size_t>(width) * height, 0)};
  if (lines.width == 0 || lines.height == 0) return large;
  // Where each column and row of the large plane samples the small one.
  struct Sample {
    int near;
    int far;
    float weight;  // of `far`
  };
  const auto samples = [](int count, int from) {
    std::vector<Sample> table(static_cast<std::size_t>(count));
    const float scale = static_cast<float>(from) / count;
    for (int i = 0; i < count; ++i) {
      const float at = (i + 0.5f) * scale - 0.5f;
      const int low = static_cast<int>(std::floor(at));
      table[static_cast<std::size_t>(i)] = {std::clamp(low, 0, from - 1),
                                            std::clamp(low + 1, 0, from - 1), at - low};
    }
    return table;
  };
  const std::vector<Sample> columns = samples(width, lines.width);
  const std::vector<Sample> rows = samples(height, lines.height);
  // Most of a page has no ink: rows without any are left as they are.
  std::vector<bool> inked(static_cast<std::size_t>(lines.height));
  for (int y = 0; y < lines.height; ++y) {
    const float* row = lines.ink.data() + static_cast<std::size_t>(y) * lines.width;
    inked[static_cast<std::size_t>(y)] =
        std::any_of(row, row + lines.width, [](float v) { return v > 0; });
  }
  for (int y = 0; y < height; ++y) {
    const Sample& row = rows[static_cast<std::size_t>(y)];
    if (!inked[static_cast<std::size_t>(row.near)] && !inked[static_cast<std::size_t>(row.far)]) {
      continue;
    }
    const float* top = lines.ink.data() + static_cast<std::size_t>(row.near) * lines.width;
    const float* bottom = lines.ink.data() + static_cast<std::size_t>(row.far) * lines.width;
    float* out = large.ink.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const Sample& column = columns[static_cast<std::size_t>(x)];
      const float a = top[column.near];
      const float b = top[column.far];
      const float c = bottom[column.near];
      const float d = bottom[column.far];
      if (a == 0 && b == 0 && c == 0 && d == 0) continue;
      const float upper = a + (b - a) * column.weight;
      const float lower = c + (d - c) * column.weight;
      // Interpolation spreads an edge over the enlargement; the step draws it in again.
      out[x] = smoothStep(kEnlargedFaint, kEnlargedSolid, upper + (lower - upper) * row.weight);
    }
  }
  return large;
}

}  // namespace crayonia::catalogue
