// A drawing with its history to and from the form drafts keep it in.
#include "app/helper/drawing_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using crayonia::DrawingCodec;
using crayonia::DrawingFormatError;
using crayonia::StoredDrawing;
using widgets::CanvasHistory;
using widgets::CanvasItem;
using widgets::CanvasModel;
using widgets::ColourFill;
using widgets::ColourStroke;
using widgets::DrawingMode;
using widgets::RunMask;
using widgets::StepKind;

std::shared_ptr<const RunMask> square(int left, int top, int size) {
  std::vector<std::uint8_t> bits(std::size_t(size) * size, 1);
  bits[1] = 0;  // the first row in two runs
  return std::make_shared<const RunMask>(RunMask::fromBits(bits, size, top, left));
}

// Strokes, an erase stroke, fills of which two share their region, a clear, and steps undone:
// every kind of step, with points on sixteenths of a pixel, which come back exactly.
CanvasHistory everyKindOfStep() {
  CanvasModel model({.mode = DrawingMode::Draw, .colour = 0x80E53935, .strokeWidth = 7.5});
  model.press({10.5, -3.25});
  model.move({400.0625, 20});
  model.move({401, 21.5});
  model.release();
  model.setColour(0xFF43A047);
  model.setStrokeWidth(30);
  model.press({-12, 5000}, 1.25);  // a dot, outside the picture
  model.release();
  const auto shape = square(20, 30, 12);
  model.addFill(ColourFill{shape, 0xFFFDD835, 1.0});
  model.addFill(ColourFill{square(100, 0, 3), 0xFF1E88E5, 2.5});
  model.addFill(ColourFill{shape, 0xFF795548, 1.0});  // the same shape again
  model.setMode(DrawingMode::Erase);
  model.press({15, 15});
  model.move({60, 60});
  model.release();
  model.clear();
  model.setMode(DrawingMode::Draw);
  model.press({1, 1});
  model.release();
  model.press({2, 2});
  model.release();
  model.undo();
  model.undo();
  model.undo();  // the clear is undone too
  return model.history();
}

TEST(DrawingCodec, EveryKindOfStepComesBackAsItWasWithTheFillsThatShareARegion) {
  const CanvasHistory history = everyKindOfStep();
  ASSERT_EQ(history.done.size(), 6u);
  ASSERT_EQ(history.undone.size(), 3u);
  ASSERT_EQ(history.undone[0].kind, StepKind::Clear);
  const StoredDrawing decoded = DrawingCodec::decode(DrawingCodec::encode({640, 480, history}));
  EXPECT_EQ(decoded.width, 640);
  EXPECT_EQ(decoded.height, 480);
  EXPECT_EQ(decoded.history, history);
  const auto& first = std::get<ColourFill>(decoded.history.done[2].item->shape);
  const auto& again = std::get<ColourFill>(decoded.history.done[4].item->shape);
  EXPECT_EQ(first.region, again.region) << "one region, kept once";

  // Replayed, the drawing and its undo history are the ones it was made from.
  CanvasModel restored;
  restored.restore(decoded.history);
  EXPECT_EQ(restored.history(), history);
  restored.redo();
  EXPECT_TRUE(restored.items().empty()) << "the undone clear is redone";
  restored.undo();
  for (int i = 0; i < 6; ++i) restored.undo();
  EXPECT_FALSE(restored.canUndo());
  EXPECT_TRUE(restored.items().empty());
}

TEST(DrawingCodec, PointsAndWidthsKeepASixteenthOfAPixel) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> anywhere(-50, 3000);
  CanvasHistory history;
  ColourStroke stroke{{}, 3.14159, 0xFF000000};
  for (int i = 0; i < 500; ++i) stroke.points.push_back({anywhere(random), anywhere(random)});
  history.done.push_back({StepKind::Add, CanvasItem{stroke}});
  const StoredDrawing decoded = DrawingCodec::decode(DrawingCodec::encode({10, 10, history}));
  const auto& back = std::get<ColourStroke>(decoded.history.done.at(0).item->shape);
  ASSERT_EQ(back.points.size(), stroke.points.size());
  for (std::size_t i = 0; i < stroke.points.size(); ++i) {
    EXPECT_NEAR(back.points[i].x, stroke.points[i].x, 1.0 / 32);
    EXPECT_NEAR(back.points[i].y, stroke.points[i].y, 1.0 / 32);
  }
  EXPECT_NEAR(back.width, stroke.width, 1.0 / 32);
}

// A child's strokes: forty pointer positions each, a few pixels apart, turning smoothly, on a
// view that shows the line art at 0.6 of its size.
TEST(DrawingCodec, AThousandOrdinaryStrokesTakeAtMostTwoHundredKilobytes) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> start(0, 1200);
  std::normal_distribution<double> turn(0, 0.3);
  CanvasModel model({.mode = DrawingMode::Draw, .colour = 0xFF0284C7, .strokeWidth = 12});
  const double pixelsPerLogical = 1 / 0.6;
  for (int i = 0; i < 1000; ++i) {
    model.setColour(0xFF000000 | std::uint32_t(random() & 0xFFFFFF));
    double x = std::round(start(random));
    double y = std::round(start(random) * 0.6);
    double heading = start(random);
    model.press({x * pixelsPerLogical, y * pixelsPerLogical}, pixelsPerLogical);
    for (int p = 1; p < 40; ++p) {
      heading += turn(random);
      x = std::round(x + 4 * std::cos(heading));
      y = std::round(y + 4 * std::sin(heading));
      model.move({x * pixelsPerLogical, y * pixelsPerLogical});
    }
    model.release();
  }
  const DrawingCodec::Bytes bytes = DrawingCodec::encode({2000, 1200, model.history()});
  EXPECT_LE(bytes.size(), 200u * 1000) << bytes.size() << " bytes";
  RecordProperty("bytes", static_cast<int>(bytes.size()));
}

TEST(DrawingCodec, DamagedOrNewerBytesAreRefusedAndSaySo) {
  const DrawingCodec::Bytes good = DrawingCodec::encode({640, 480, everyKindOfStep()});
  struct Case {
    const char* what;
    DrawingCodec::Bytes bytes;
    bool newer;
  };
  std::vector<Case> cases = {
      {"nothing", {}, false},
      {"another kind of file", {137, 80, 78, 71, 13, 10, 26, 10}, false},
      {"format version 0", {'C', 'R', 'D', 'W', 0, 0}, false},
      {"a later format version", {'C', 'R', 'D', 'W', 2, 1, 0}, true},
      // A stated size the compressed bytes cannot hold is refused before anything is made.
      {"a gigantic stated size", {'C', 'R', 'D', 'W', 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0}, false},
  };
  DrawingCodec::Bytes longer = good;
  longer.push_back(0);
  cases.push_back({"a byte too many", longer, false});
  for (std::size_t length = 0; length < good.size(); ++length) {
    cases.push_back({"cut short", DrawingCodec::Bytes(good.begin(), good.begin() + length), false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
    try {
      DrawingCodec::decode(c.bytes);
      ADD_FAILURE() << "it decoded";
    } catch (const DrawingFormatError& failure) {
      EXPECT_EQ(failure.newer(), c.newer) << failure.what();
    }
  }
  // A changed byte anywhere gives a drawing or a refusal, never anything worse.
  for (std::size_t at = 5; at < good.size(); ++at) {
    DrawingCodec::Bytes changed = good;
    changed[at] ^= 0x5A;
    try {
      DrawingCodec::decode(changed);
    } catch (const DrawingFormatError&) {
    }
  }
}

}  // namespace
