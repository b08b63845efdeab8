/*
 * Finds the area of a line art around a tapped pixel and returns it as runs per row. lineCoverage
 * gives each pixel a line value, and FillGuide turns these into two masks: the lines, and the
 * lines grown until small gaps close. regionAt floods what the grown mask leaves open, grows the
 * result back to the true lines and a little beneath them, and packs it with RunMask::fromBits. It
 * only reads the guide's masks and keeps its working buffers local, so one guide can answer many
 * taps.
 */
#include "widgets/fill_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace widgets {
namespace {

struct Box {
  int left, top, right, bottom;  // inclusive
};

}  // namespace

// Shifted ORs over whole rows: plain loops the compiler turns into vector code, where a
// pixel-by-pixel walk down the columns would miss the cache on every step.
void growSquare(std::vector<std::uint8_t>& bits, int width, int height, int radius) {
  if (radius <= 0 || width <= 0 || height <= 0) return;
  // The square is made in two passes: along the rows into `across`, then by joining neighbouring
  // rows of `across`. With radius 2, a lone pixel in column 5 first covers columns 3 to 7, then
  // the same columns two rows up and down. Each pass reads one buffer and writes the other, so
  // grown pixels do not grow again within a pass.
  std::vector<std::uint8_t> across(bits.size());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = &bits[std::size_t(y) * width];
    std::uint8_t* out = &across[std::size_t(y) * width];
    std::copy(in, in + width, out);
    for (int d = 1; d <= radius; ++d) {
      if (d >= width) break;
      for (int x = 0; x + d < width; ++x) out[x] |= in[x + d];
      for (int x = d; x < width; ++x) out[x] |= in[x - d];
    }
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = &bits[std::size_t(y) * width];
    std::copy(&across[std::size_t(y) * width], &across[std::size_t(y) * width] + width, out);
    for (int other = std::max(0, y - radius); other <= std::min(height - 1, y + radius); ++other) {
      if (other == y) continue;
      const std::uint8_t* in = &across[std::size_t(other) * width];
      for (int x = 0; x < width; ++x) out[x] |= in[x];
    }
  }
}

// Columns are stored with `left` already added. With `left` 10, the row 0 1 1 0 1 becomes the runs
// 11, 13 and 14, 15, with area 3. A width of 0 gives a mask with no rows.
RunMask RunMask::fromBits(const std::vector<std::uint8_t>& bits, int width, int top, int left) {
  RunMask mask;
  mask.top_ = top;
  const int rows = width > 0 ? static_cast<int>(bits.size() / std::size_t(width)) : 0;
  mask.rowStart_.reserve(std::size_t(rows) + 1);
  for (int y = 0; y < rows; ++y) {
    mask.rowStart_.push_back(static_cast<std::uint32_t>(mask.runs_.size()));
    const std::uint8_t* row = &bits[std::size_t(y) * width];
    for (int x = 0; x < width;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int begin = x;
      while (x < width && row[x]) ++x;
      mask.runs_.push_back(static_cast<std::uint32_t>(left + begin));
      mask.runs_.push_back(static_cast<std::uint32_t>(left + x));
      // An area of 0 marks the first run; without that case the minimum would stay at the initial
      // 0.
      mask.left_ = mask.area_ == 0 ? left + begin : std::min(mask.left_, left + begin);
      mask.right_ = std::max(mask.right_, left + x);
      mask.area_ += std::size_t(x - begin);
    }
  }
  // One closing offset, so that every row, the last included, ends where the next entry says.
  mask.rowStart_.push_back(static_cast<std::uint32_t>(mask.runs_.size()));
  mask.runs_.shrink_to_fit();
  return mask;
}

RunMask RunMask::fromRuns(int top, std::vector<std::uint32_t> rowStart,
                          std::vector<std::uint32_t> runs) {
  // The smallest input accepted is a `rowStart` of just 0 with no runs, which is a mask with no
  // rows.
  if (rowStart.empty() || rowStart.front() != 0 || rowStart.back() != runs.size() ||
      runs.size() % 2 != 0) {
    throw std::invalid_argument("the rows do not cover the runs");
  }
  RunMask mask;
  mask.top_ = top;
  for (std::size_t row = 0; row + 1 < rowStart.size(); ++row) {
    const std::uint32_t begin = rowStart[row];
    const std::uint32_t end = rowStart[row + 1];
    if (end < begin || (end - begin) % 2 != 0) throw std::invalid_argument("a row's runs are cut");
    for (std::uint32_t i = begin; i < end; i += 2) {
      // Each run is inside the picture's columns, after the one before it in its row.
      if (runs[i] >= runs[i + 1] || runs[i + 1] > std::uint32_t(INT32_MAX) ||
          (i > begin && runs[i] <= runs[i - 1])) {
        // Touching runs are refused too: 2, 5, 5, 8 must come as 2, 8. fromBits joins such pixels
        // as well, so the same row has one form and masks can be compared field by field. The
        // limit on the end keeps the casts to int below exact.
        throw std::invalid_argument("the runs of a row are out of order");
      }
      const int left = int(runs[i]);
      const int right = int(runs[i + 1]);
      mask.left_ = mask.area_ == 0 ? left : std::min(mask.left_, left);
      mask.right_ = std::max(mask.right_, right);
      mask.area_ += std::size_t(right - left);
    }
  }
  mask.rowStart_ = std::move(rowStart);
  mask.runs_ = std::move(runs);
  return mask;
}

bool RunMask::contains(int x, int y) const {
  const int row = y - top_;
  if (row < 0 || row >= rows()) return false;
  for (std::uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; i += 2) {
    if (x >= int(runs_[i]) && x < int(runs_[i + 1])) return true;
  }
  return false;
}

// Counts capacity rather than size, since that is the memory the vectors hold.
std::size_t RunMask::bytes() const {
  return sizeof(*this) + rowStart_.capacity() * sizeof(std::uint32_t) +
         runs_.capacity() * sizeof(std::uint32_t);
}

FillGuide::FillGuide(std::vector<std::uint8_t> coverage, int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), line_(std::move(coverage)) {
  // Short coverage is padded with pixels that are not line and long coverage is cut, so each pixel
  // inside the picture has an entry.
  line_.resize(std::size_t(width_) * height_);
  for (std::uint8_t& value : line_) value = value > 127 ? 1 : 0;
  closed_ = line_;
  // A gap of 4 closes: lines at columns 10 and 15 grow to 12 and 13, which touch. With the second
  // line at 16, column 13 stays open.
  growSquare(closed_, width_, height_, kGapRadius);
}

// A tap just beside a line lands in its grown band: the nearest pixel outside the band, on
// the same side, stands for it.
std::optional<std::pair<int, int>> FillGuide::seedNear(int x, int y) const {
  // The point must be inside the picture, as the masks are indexed unchecked; regionAt sees to
  // that first.
  if (!isClosed(x, y)) return std::pair{x, y};
  const int reach = kGapRadius + 1;
  std::optional<std::pair<int, int>> best;
  // Starting at 10 limits the search to a circle of radius 3: an offset of 3, 0 (distance 9) can
  // win, while 3, 1 (distance 10) cannot. On a tie the first one found stays, so the upper row
  // wins, then the left column.
  int bestDistance = reach * reach + 1;
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || isClosed(nx, ny)) continue;
      // Not across a line: the straight way there crosses no line pixel.
      bool crosses = false;
      const int steps = std::max(std::abs(dx), std::abs(dy));
      for (int s = 1; s <= steps && !crosses; ++s) {
        crosses = isLine(x + dx * s / steps, y + dy * s / steps);
      }
      const int distance = dx * dx + dy * dy;
      if (!crosses && distance < bestDistance) {
        bestDistance = distance;
        best = std::pair{nx, ny};
      }
    }
  }
  return best;
}

std::optional<RunMask> FillGuide::regionAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || isLine(x, y)) return std::nullopt;
  const std::optional<std::pair<int, int>> seed = seedNear(x, y);
  if (!seed) return std::nullopt;

  // Scanline flood over the pixels outside the closed lines.
  std::vector<std::uint8_t> region(line_.size());
  // Counted on flooded pixels, before the region grows back: in a 100 x 100 picture, 9500 pixels
  // pass and 9501 give nothing.
  const std::size_t limit = static_cast<std::size_t>(kLargestShare * double(line_.size()));
  std::size_t area = 0;
  Box box{seed->first, seed->second, seed->first, seed->second};
  std::vector<std::pair<int, int>> pending{*seed};
  // `region` is both the result and the record of pixels already visited.
  auto open = [&](int px, int py) {
    const std::size_t at = std::size_t(py) * width_ + px;
    return !closed_[at] && !region[at];
  };
  while (!pending.empty()) {
    auto [px, py] = pending.back();
    pending.pop_back();
    // An earlier span may have covered this pixel since it was queued.
    if (!open(px, py)) continue;
    int left = px;
    while (left > 0 && open(left - 1, py)) --left;
    int right = px;
    while (right + 1 < width_ && open(right + 1, py)) ++right;
    std::uint8_t* row = &region[std::size_t(py) * width_];
    std::fill(row + left, row + right + 1, std::uint8_t{1});
    area += std::size_t(right - left + 1);
    if (area > limit) return std::nullopt;
    box = {std::min(box.left, left), std::min(box.top, py), std::max(box.right, right),
           std::max(box.bottom, py)};
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= height_) continue;
      for (int nx = left; nx <= right; ++nx) {
        // Queues only the first pixel of each open stretch, since the walk left and right finds
        // the rest. Beneath a span over columns 2 to 9, stretches at 2 to 4 and 7 to 9 queue 2 and
        // 7.
        if (open(nx, ny) && (nx == left || !open(nx - 1, ny))) pending.emplace_back(nx, ny);
      }
    }
  }

  // Back out to the true lines, then under their soft edge; only around the region.
  const int grow = kGapRadius + kSoftEdge;
  // The margin is the sum of both growths below, so only the picture's edge can cut them short.
  const Box around{std::max(0, box.left - grow), std::max(0, box.top - grow),
                   std::min(width_ - 1, box.right + grow),
                   std::min(height_ - 1, box.bottom + grow)};
  const int w = around.right - around.left + 1;
  const int h = around.bottom - around.top + 1;
  std::vector<std::uint8_t> local(std::size_t(w) * h);
  for (int ly = 0; ly < h; ++ly) {
    const std::uint8_t* from = &region[std::size_t(around.top + ly) * width_ + around.left];
    std::copy(from, from + w, &local[std::size_t(ly) * w]);
  }
  // For a line whose left edge is column 20, the flood stopped at 17, and this growth brings it to
  // 19.
  growSquare(local, w, h, kGapRadius);
  for (int ly = 0; ly < h; ++ly) {
    const std::uint8_t* line = &line_[std::size_t(around.top + ly) * width_ + around.left];
    std::uint8_t* row = &local[std::size_t(ly) * w];
    for (int lx = 0; lx < w; ++lx) row[lx] &= static_cast<std::uint8_t>(!line[lx]);
  }
  // Comes after the line pixels are taken out, or that step would undo it. In the example above,
  // the region now reaches column 21, beneath the line.
  growSquare(local, w, h, kSoftEdge);

  return RunMask::fromBits(local, w, around.top, around.left);
}

std::vector<std::uint8_t> lineCoverage(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  const int width = picture->get_width();
  const int height = picture->get_height();
  const int channels = picture->get_n_channels();
  const int stride = picture->get_rowstride();
  const guint8* pixels = picture->get_pixels();
  std::vector<std::uint8_t> coverage(std::size_t(width) * height);
  bool transparent = false;
  if (picture->get_has_alpha()) {
    for (int y = 0; y < height; ++y) {
      const guint8* row = pixels + std::size_t(y) * stride;
      std::uint8_t* out = &coverage[std::size_t(y) * width];
      for (int x = 0; x < width; ++x) {
        out[x] = row[x * channels + 3];
        // A single pixel below 128 makes opacity the measure for the whole picture. Otherwise the
        // pass below overwrites these values with darkness.
        transparent = transparent || out[x] < 128;
      }
    }
  }
  if (transparent) return coverage;
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + std::size_t(y) * stride;
    std::uint8_t* out = &coverage[std::size_t(y) * width];
    for (int x = 0; x < width; ++x) {
      const guint8* p = row + x * channels;
      // The weights add up to 256, so white gives 0 and black 255. Pure red gives 202 and counts
      // as line in FillGuide, while pure yellow gives 19 and does not.
      out[x] = static_cast<std::uint8_t>(255 - (p[0] * 54 + p[1] * 183 + p[2] * 19) / 256);
    }
  }
  return coverage;
}

std::vector<std::uint8_t> lineCoverage(const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
  cairo_surface_t* surface = picture->cobj();
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> coverage(std::size_t(width) * height);
  auto pixel = [&](int x, int y) {
    // The stride is in bytes, so the row is found before the pointer is read as 32-bit pixels.
    return reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride)[x];
  };
  bool transparent = false;
  if (format == CAIRO_FORMAT_A8 || format == CAIRO_FORMAT_ARGB32) {
    for (int y = 0; y < height; ++y) {
      std::uint8_t* out = &coverage[std::size_t(y) * width];
      for (int x = 0; x < width; ++x) {
        out[x] = format == CAIRO_FORMAT_A8 ? pixels[std::size_t(y) * stride + x]
                                           : std::uint8_t(pixel(x, y) >> 24);
        transparent = transparent || out[x] < 128;
      }
    }
  }
  if (transparent) return coverage;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = &coverage[std::size_t(y) * width];
    for (int x = 0; x < width; ++x) {
      if (format == CAIRO_FORMAT_A8) {
        out[x] = 255;  // black wherever it shows
        continue;
      }
      const std::uint32_t p = pixel(x, y);
      // An ARGB32 pixel has an alpha of at least 128 here, as a lower one anywhere has already
      // returned. A stored red of 64 at alpha 128 becomes 127. Formats without alpha count as
      // opaque.
      const std::uint32_t a = format == CAIRO_FORMAT_ARGB32 ? p >> 24 : 255;
      // Colours as they are, not premultiplied, as for a pixbuf.
      auto channel = [&](int shift) { return a ? ((p >> shift) & 0xFF) * 255 / a : 0; };
      out[x] = static_cast<std::uint8_t>(
          255 - (channel(16) * 54 + channel(8) * 183 + channel(0) * 19) / 256);
    }
  }
  return coverage;
}

}  // namespace widgets
