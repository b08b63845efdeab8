/*
 * Packs a drawing's history into compact bytes and reads it back. encode gathers the fills'
 * regions, writes size, regions and steps into a plain payload, and compresses that behind a short
 * header; decode checks the header, inflates the payload and reads the same fields in the same
 * order. Each write function has a read counterpart that must change along with it. Reading treats
 * its input as possibly damaged: counts, indexes and coordinates are checked, and a failed check
 * ends in DrawingFormatError.
 */
#include "drawing_codec.h"

#include <libdeflate.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace crayonia {
namespace {

using widgets::CanvasItem;
using widgets::CanvasPoint;
using widgets::ColourFill;
using widgets::ColourStroke;
using widgets::EraseStroke;
using widgets::HistoryStep;
using widgets::RunMask;
using widgets::StepKind;

constexpr std::array<std::uint8_t, 4> kMagic = {'C', 'R', 'D', 'W'};
// DEFLATE makes at most about 1032 bytes of one; more is no DEFLATE stream of ours.
constexpr std::uint64_t kMostInflation = 1100;
// 1 GiB, the largest payload decode will allocate memory for.
constexpr std::uint64_t kMostPayload = std::uint64_t(1) << 30;
// Fast, and within a tenth of the smallest size the slowest levels reach on strokes.
constexpr int kCompressionLevel = 6;
// Far beyond any picture, near enough to zero that a double holds every unit exactly.
constexpr std::int64_t kMostUnits = std::int64_t(1) << 40;

// These numbers are stored in drawings, so renumbering them would make existing ones unreadable.
enum ItemType : std::uint8_t { kColourStroke = 0, kEraseStroke = 1, kFill = 2 };

// Since this does not return, callers need no return value after it.
[[noreturn]] void damaged(const std::string& what) {
  throw DrawingFormatError("the stored drawing is damaged: " + what, false);
}

class Writer {
 public:
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. Small values thus take a single byte.
  void number(std::uint64_t value) {
    while (value >= 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
  }
  // Interleaves the signs so that small negative numbers stay short too: 0, -1, 1, -2 become 0, 1,
  // 2, 3.
  void signedNumber(std::int64_t value) {
    number((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
  }
  void byte(std::uint8_t value) { bytes_.push_back(value); }
  // Four bytes, lowest first, whatever the machine's own byte order.
  void word(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<std::uint8_t>(value >> shift));
  }
  // Stores the exact bits, low half first, so a scale comes back unchanged.
  void real(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    word(static_cast<std::uint32_t>(bits));
    word(static_cast<std::uint32_t>(bits >> 32));
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Walks over bytes it does not own; they have to outlive it. Each read goes through byte(), which
// checks for the end.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}

  std::uint64_t number() {
    std::uint64_t value = 0;
    // Ten bytes at most, at shifts 0 to 63; a tenth that still announces another is damage.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t next = byte();
      value |= std::uint64_t(next & 0x7F) << shift;
      if (!(next & 0x80)) return value;
    }
    damaged("a number is too long");
  }
  std::int64_t signedNumber() {
    const std::uint64_t value = number();
    // The lowest bit becomes a mask of all zeros or all ones: 3 gives 1 xor -1, which is -2.
    return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
  }
  // A count of things that each take at least `least` bytes: never more than the rest holds.
  std::size_t count(std::size_t least = 1) {
    const std::uint64_t value = number();
    // Dividing the rest, rather than multiplying the count, keeps a huge count from overflowing.
    if (value > left() / least) damaged("a count is larger than what follows");
    return static_cast<std::size_t>(value);
  }
  std::uint8_t byte() {
    if (at_ == end_) damaged("it ends early");
    return *at_++;
  }
  std::uint32_t word() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t(byte()) << shift;
    return value;
  }
  double real() {
    const std::uint64_t low = word();
    const std::uint64_t high = word();
    return std::bit_cast<double>(low | high << 32);
  }
  std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

// Rounds to the nearest unit, so a stored coordinate can differ from the drawn one by up to half a
// unit.
std::int64_t units(double pixels) {
  return static_cast<std::int64_t>(std::llround(pixels * DrawingCodec::kUnitsPerPixel));
}

// Every stored coordinate and width passes this range check on its way back to pixels.
double pixels(std::int64_t units) {
  if (units > kMostUnits || units < -kMostUnits) damaged("a point lies too far away");
  return static_cast<double>(units) / DrawingCodec::kUnitsPerPixel;
}

// Writes the width, the number of points, and each point as its move from the one before, the
// first from (0, 0). At x units 100, 103 and 101 the moves are 100, 3 and -2.
void writePoints(Writer& out, const widgets::PointList& points, double width) {
  out.number(static_cast<std::uint64_t>(std::max<std::int64_t>(0, units(width))));
  out.number(points.size());
  std::int64_t x = 0;
  std::int64_t y = 0;
  for (const CanvasPoint& point : points) {
    // Rounding comes before subtracting; rounding the differences instead would let the error grow
    // along the stroke.
    const std::int64_t nx = units(point.x);
    const std::int64_t ny = units(point.y);
    out.signedNumber(nx - x);
    out.signedNumber(ny - y);
    x = nx;
    y = ny;
  }
}

widgets::PointList readPoints(Reader& in, double& width) {
  // The cap is one above the limit: the cast cannot turn negative, and pixels() still rejects an
  // oversized width.
  width = pixels(static_cast<std::int64_t>(std::min<std::uint64_t>(in.number(), kMostUnits + 1)));
  // A point takes at least two bytes, one for each coordinate.
  const std::size_t count = in.count(2);
  if (count == 0) damaged("a stroke has no point");
  std::vector<CanvasPoint> points;
  points.reserve(count);
  std::int64_t x = 0;
  std::int64_t y = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t dx = in.signedNumber();
    const std::int64_t dy = in.signedNumber();
    // Twice the limit is the longest move between two valid points. Refusing more also keeps the
    // sums below from overflowing.
    if (dx > 2 * kMostUnits || dx < -2 * kMostUnits || dy > 2 * kMostUnits ||
        dy < -2 * kMostUnits) {
      damaged("a point moves too far");
    }
    x += dx;
    y += dy;
    points.push_back({pixels(x), pixels(y)});
  }
  return widgets::PointList(std::move(points));
}

// Rows top to bottom; the first run of a row as its move from the row above's first, every
// run's length, and the gap from the run before it in its row.
void writeRegion(Writer& out, const RunMask& region) {
  out.signedNumber(region.top());
  const std::vector<std::uint32_t>& rowStart = region.rowStarts();
  const std::vector<std::uint32_t>& runs = region.runs();
  out.number(rowStart.empty() ? 0 : rowStart.size() - 1);
  std::int64_t firstAbove = 0;
  for (std::size_t row = 0; row + 1 < rowStart.size(); ++row) {
    // rowStart holds indexes into runs, where each run is a begin and an end, hence the halving.
    out.number((rowStart[row + 1] - rowStart[row]) / 2);
    for (std::uint32_t i = rowStart[row]; i < rowStart[row + 1]; i += 2) {
      if (i == rowStart[row]) {
        // After a row without runs, the move is still counted from the last row that had one;
        // readRegion keeps firstAbove in the same way.
        out.signedNumber(std::int64_t(runs[i]) - firstAbove);
        firstAbove = runs[i];
      } else {
        // Runs in a row lie at least one pixel apart and are never empty, so gap and length are
        // stored less one. With 8 as the first begin above, runs 10-15 and 18-20 are written as 2
        // (the count), 2, 4, 2, 1.
        out.number(runs[i] - runs[i - 1] - 1);
      }
      out.number(runs[i + 1] - runs[i] - 1);
    }
  }
}

// Rebuilds the row starts and runs from their moves, gaps and lengths, then lets RunMask::fromRuns
// make the mask.
std::shared_ptr<const RunMask> readRegion(Reader& in) {
  const std::int64_t top = in.signedNumber();
  if (top < INT32_MIN || top > INT32_MAX) damaged("a region's top");
  // Each row takes at least one byte, its number of runs.
  const std::size_t rows = in.count();
  std::vector<std::uint32_t> rowStart;
  std::vector<std::uint32_t> runs;
  rowStart.reserve(rows + 1);
  std::int64_t firstAbove = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    rowStart.push_back(static_cast<std::uint32_t>(runs.size()));
    const std::size_t count = in.count(2);
    std::int64_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
      std::int64_t begin = 0;
      if (i == 0) {
        begin = firstAbove + in.signedNumber();
        firstAbove = begin;
      } else {
        // Puts back the one that writeRegion took off. An oversized gap is capped, which still
        // pushes the run past INT32_MAX and into the range check below.
        begin =
            end + 1 + static_cast<std::int64_t>(std::min<std::uint64_t>(in.number(), INT32_MAX));
      }
      end = begin + 1 + static_cast<std::int64_t>(std::min<std::uint64_t>(in.number(), INT32_MAX));
      if (begin < 0 || end > INT32_MAX) damaged("a region's run lies outside the picture");
      runs.push_back(static_cast<std::uint32_t>(begin));
      runs.push_back(static_cast<std::uint32_t>(end));
    }
  }
  // The closing entry marks where the last row's runs end, so there is one more start than there
  // are rows.
  rowStart.push_back(static_cast<std::uint32_t>(runs.size()));
  try {
    return std::make_shared<const RunMask>(
        RunMask::fromRuns(static_cast<int>(top), std::move(rowStart), std::move(runs)));
  } catch (const std::invalid_argument& failure) {
    // Turned into the format's own error, so a bad region is reported like other damage.
    damaged(std::string("a region: ") + failure.what());
  }
}

// Writes a type byte and then the shape's fields. `regions` must already hold the region of each
// fill, or at() throws.
void writeItem(Writer& out, const CanvasItem& item,
               const std::map<const RunMask*, std::size_t>& regions) {
  if (const auto* stroke = std::get_if<ColourStroke>(&item.shape)) {
    out.byte(kColourStroke);
    out.word(stroke->colour);
    writePoints(out, stroke->points, stroke->width);
  } else if (const auto* erase = std::get_if<EraseStroke>(&item.shape)) {
    out.byte(kEraseStroke);
    writePoints(out, erase->points, erase->width);
  } else if (const auto* fill = std::get_if<ColourFill>(&item.shape)) {
    out.byte(kFill);
    out.word(fill->colour);
    out.number(regions.at(fill->region.get()));
    out.real(fill->scale);
  } else {
    // A step adds one stroke or fill; groups are only made by replaying the steps.
    throw std::invalid_argument("a step of the history adds a group");
  }
}

CanvasItem readItem(Reader& in, const std::vector<std::shared_ptr<const RunMask>>& regions) {
  const std::uint8_t type = in.byte();
  if (type == kColourStroke) {
    ColourStroke stroke;
    stroke.colour = in.word();
    stroke.points = readPoints(in, stroke.width);
    return {std::move(stroke)};
  }
  if (type == kEraseStroke) {
    EraseStroke erase;
    erase.points = readPoints(in, erase.width);
    return {std::move(erase)};
  }
  if (type == kFill) {
    ColourFill fill;
    fill.colour = in.word();
    const std::uint64_t region = in.number();
    if (region >= regions.size()) damaged("a fill's region is not there");
    // Fills that name the same index share one mask again, as they did when encoded.
    fill.region = regions[region];
    fill.scale = in.real();
    // The finiteness test is needed for NaN, which would slip through both comparisons.
    if (!std::isfinite(fill.scale) || fill.scale <= 0 || fill.scale > 1e6)
      damaged("a fill's scale");
    return {std::move(fill)};
  }
  damaged("an item of an unknown kind");
}

// Writes no count; encode puts both counts ahead of the steps. A Clear step is its kind byte
// alone.
void writeSteps(Writer& out, const std::vector<HistoryStep>& steps,
                const std::map<const RunMask*, std::size_t>& regions) {
  for (const HistoryStep& step : steps) {
    out.byte(static_cast<std::uint8_t>(step.kind));
    if (step.kind == StepKind::Clear) continue;
    if (!step.item) throw std::invalid_argument("a step of the history adds no item");
    writeItem(out, *step.item, regions);
  }
}

std::vector<HistoryStep> readSteps(Reader& in, std::size_t count,
                                   const std::vector<std::shared_ptr<const RunMask>>& regions) {
  std::vector<HistoryStep> steps(count);
  for (HistoryStep& step : steps) {
    const std::uint8_t kind = in.byte();
    // Clear has to stay the last StepKind, as a greater number is taken for damage.
    if (kind > static_cast<std::uint8_t>(StepKind::Clear)) damaged("a step of an unknown kind");
    step.kind = static_cast<StepKind>(kind);
    if (step.kind != StepKind::Clear) step.item = readItem(in, regions);
  }
  return steps;
}

// Numbers the distinct regions in the order they first appear: fills using A, B, A give A the
// index 0 and B the index 1. Regions are told apart by address, so equal masks held in two objects
// are stored twice.
void collectRegions(const std::vector<HistoryStep>& steps,
                    std::map<const RunMask*, std::size_t>& index,
                    std::vector<const RunMask*>& order) {
  for (const HistoryStep& step : steps) {
    const auto* fill = step.item ? std::get_if<ColourFill>(&step.item->shape) : nullptr;
    if (!fill) continue;
    if (!fill->region) throw std::invalid_argument("a fill has no region");
    // emplace reports true only for a region not seen before, which keeps `order` and the indexes
    // in step.
    if (index.emplace(fill->region.get(), order.size()).second) order.push_back(fill->region.get());
  }
}

// Lets unique_ptr release the compressor through libdeflate's own function, also when an exception
// is thrown.
struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

}  // namespace

DrawingCodec::Bytes DrawingCodec::encode(const StoredDrawing& drawing) {
  std::map<const RunMask*, std::size_t> index;
  std::vector<const RunMask*> regions;
  // Both lists share one numbering, so a region used by done and undone fills is stored once.
  collectRegions(drawing.history.done, index, regions);
  collectRegions(drawing.history.undone, index, regions);

  Writer payload;
  payload.number(static_cast<std::uint64_t>(std::max(0, drawing.width)));
  payload.number(static_cast<std::uint64_t>(std::max(0, drawing.height)));
  payload.number(regions.size());
  // Regions go before the steps, because readItem looks a fill's region up while reading.
  for (const RunMask* region : regions) writeRegion(payload, *region);
  payload.number(drawing.history.done.size());
  payload.number(drawing.history.undone.size());
  writeSteps(payload, drawing.history.done, index);
  writeSteps(payload, drawing.history.undone, index);
  const std::vector<std::uint8_t>& plain = payload.bytes();

  Writer out;
  for (std::uint8_t byte : kMagic) out.byte(byte);
  out.byte(kVersion);
  // The plain size stays outside the compressed part, as decode needs it to allocate its buffer.
  out.number(plain.size());
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) throw std::bad_alloc();
  Bytes bytes = std::move(out.bytes());
  const std::size_t header = bytes.size();
  // The bound is the worst case for this size, so the output fits; the surplus is cut off once the
  // real length is known.
  bytes.resize(header + libdeflate_deflate_compress_bound(compressor.get(), plain.size()));
  const std::size_t written = libdeflate_deflate_compress(
      compressor.get(), plain.data(), plain.size(), bytes.data() + header, bytes.size() - header);
  if (written == 0) throw std::runtime_error("the drawing could not be compressed");
  bytes.resize(header + written);
  return bytes;
}

StoredDrawing DrawingCodec::decode(const Bytes& bytes) {
  Reader header(bytes.data(), bytes.size());
  for (std::uint8_t byte : kMagic) {
    // Testing for the end first gives input shorter than the magic bytes this same message.
    if (header.left() == 0 || header.byte() != byte) damaged("it is no stored drawing");
  }
  const std::uint8_t version = header.byte();
  // A newer format is reported with `true`, unlike damage, which passes `false`; it is tested
  // before anything that may have changed since.
  if (version > kVersion) {
    throw DrawingFormatError("the stored drawing is of format version " + std::to_string(version) +
                                 ", newer than this program's " + std::to_string(kVersion),
                             true);
  }
  if (version == 0) damaged("format version 0");
  const std::uint64_t size = header.number();
  const std::size_t compressed = header.left();
  // Checked before the buffer is allocated, so a few damaged bytes cannot claim a huge one: 10
  // compressed bytes allow at most 11064.
  if (size > kMostPayload || size > compressed * kMostInflation + 64) {
    damaged("its stated size cannot be right");
  }
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(size));
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  std::size_t read = 0;
  std::size_t inflated = 0;
  // Success alone is not enough here: this call also succeeds with output shorter than the buffer
  // or with input left over, so both lengths are compared.
  if (libdeflate_deflate_decompress_ex(
          decompressor.get(), bytes.data() + (bytes.size() - compressed), compressed, plain.data(),
          plain.size(), &read, &inflated) != LIBDEFLATE_SUCCESS ||
      read != compressed || inflated != plain.size()) {
    damaged("its compressed data is not its stated size");
  }

  Reader in(plain.data(), plain.size());
  StoredDrawing drawing;
  const std::uint64_t width = in.number();
  const std::uint64_t height = in.number();
  if (width > INT32_MAX || height > INT32_MAX) damaged("the line art's size");
  drawing.width = static_cast<int>(width);
  drawing.height = static_cast<int>(height);
  // A region takes at least two bytes, its top and its number of rows.
  std::vector<std::shared_ptr<const RunMask>> regions(in.count(2));
  for (auto& region : regions) region = readRegion(in);
  const std::size_t done = in.count();
  const std::size_t undone = in.count();
  // Each count may fit alone while their sum does not: with 10 bytes left, 8 and 8 both pass
  // count(). Every step takes at least one byte.
  if (done + undone > in.left()) damaged("more steps than what follows");
  drawing.history.done = readSteps(in, done, regions);
  drawing.history.undone = readSteps(in, undone, regions);
  // Leftover bytes mean that reader and payload disagree, so the drawing is refused rather than
  // partly trusted.
  if (in.left() != 0) damaged("something follows its last step");
  return drawing;
}

}  // namespace crayonia
