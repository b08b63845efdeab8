// The shape of a line art around a tapped point: what a fill tool colours beneath the lines.
#pragma once

#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace widgets {

// A region of a picture's pixels kept as runs: for each row from top(), the [begin, end)
// spans of its pixels. A few kilobytes where a bitmap would take megabytes.
class RunMask {
 public:
  RunMask() = default;
  // The pixels of `bits` (row by row, `width` wide, nonzero = inside), placed with their
  // first row at `top` and first column at `left`.
  static RunMask fromBits(const std::vector<std::uint8_t>& bits, int width, int top, int left = 0);
  // The runs of rows from `top`: `rowStart` holds each row's first index into `runs` and, last,
  // the end of `runs`, which holds begin, end, begin, end, ... in order along each row. Throws
  // std::invalid_argument when they are not such runs.
  static RunMask fromRuns(int top, std::vector<std::uint32_t> rowStart,
                          std::vector<std::uint32_t> runs);

  int top() const { return top_; }
  int rows() const { return static_cast<int>(rowStart_.empty() ? 0 : rowStart_.size() - 1); }
  // The columns its runs span: [left(), right()); both 0 when it is empty.
  int left() const { return left_; }
  int right() const { return right_; }
  std::size_t area() const { return area_; }
  bool contains(int x, int y) const;
  std::size_t bytes() const;

  // Calls f(y, begin, end) for every run, top to bottom, left to right.
  template <typename F>
  void forEachRun(F&& f) const {
    for (int row = 0; row < rows(); ++row) {
      for (std::uint32_t i = rowStart_[row]; i < rowStart_[row + 1]; i += 2) {
        f(top_ + row, static_cast<int>(runs_[i]), static_cast<int>(runs_[i + 1]));
      }
    }
  }

  // What fromRuns takes.
  const std::vector<std::uint32_t>& rowStarts() const { return rowStart_; }
  const std::vector<std::uint32_t>& runs() const { return runs_; }

  bool operator==(const RunMask&) const = default;

 private:
  int top_ = 0;
  int left_ = 0;
  int right_ = 0;
  std::size_t area_ = 0;
  std::vector<std::uint32_t> rowStart_;  // rows() + 1 offsets into runs_
  std::vector<std::uint32_t> runs_;      // begin, end, begin, end, ...
};

// What a line art says is line, and the same with its small gaps closed; made once per
// picture (it takes a few passes over every pixel), then asked for regions.
class FillGuide {
 public:
  // Gaps in a line up to twice this wide are closed for finding a region.
  static constexpr int kGapRadius = 2;
  // How far a region reaches under the soft edge of the lines, so no seam shows between.
  static constexpr int kSoftEdge = 2;
  // A region larger than this share of the picture is no shape: it would colour everything.
  static constexpr double kLargestShare = 0.95;

  // `coverage` holds one value per pixel, row by row: how much of it is line (0 to 255).
  FillGuide(std::vector<std::uint8_t> coverage, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // The region around (x, y), or nothing when the point is on a line, outside the picture,
  // or in an area too large to be a shape.
  std::optional<RunMask> regionAt(int x, int y) const;

 private:
  bool isLine(int x, int y) const { return line_[std::size_t(y) * width_ + x] != 0; }
  bool isClosed(int x, int y) const { return closed_[std::size_t(y) * width_ + x] != 0; }
  std::optional<std::pair<int, int>> seedNear(int x, int y) const;

  int width_;
  int height_;
  std::vector<std::uint8_t> line_;
  std::vector<std::uint8_t> closed_;
};

// How much of each pixel of `picture` is line: its opacity, or for a picture with nothing
// transparent in it, its darkness.
std::vector<std::uint8_t> lineCoverage(const Glib::RefPtr<Gdk::Pixbuf>& picture);
// The same for a decoded picture; reads its pixels alone, so it may run on any thread.
std::vector<std::uint8_t> lineCoverage(const Cairo::RefPtr<Cairo::ImageSurface>& picture);

// Grows the nonzero pixels of `bits` (`width` x `height`) by `radius` pixels each way.
void growSquare(std::vector<std::uint8_t>& bits, int width, int height, int radius);

}  // namespace widgets
