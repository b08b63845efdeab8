#include "widgets/canvas_view.h"
#include "images/picture_surface.h"
#include "main_loop.h"
#include "widgets.h"
#include "widgets/canvas_model.h"

#include <gdkmm/general.h>
#include <gtest/gtest.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <cmath>
#include <set>

namespace {

using testing_support::drag;
using testing_support::runUntil;
using widgets::CanvasModel;
using widgets::CanvasView;
using widgets::DrawingMode;

struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kRed{255, 0, 0, 255};

// A 200x200 line art: transparent, with an opaque black line across at y = 100; decoded as
// the picture loader decodes it.
Cairo::RefPtr<Cairo::ImageSurface> lineArt() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 200, 200);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->rectangle(0, 96, 200, 8);
  cr->fill();
  return images::pictureSurface(Gdk::Pixbuf::create(surface, 0, 0, 200, 200));
}

// What the view draws, as GTK would draw it on screen, in a surface of its size.
class Snapshot {
 public:
  explicit Snapshot(Gtk::Widget& widget)
      : surface_(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(),
                                             widget.get_allocated_height())) {
    auto cr = Cairo::Context::create(surface_);
    gtk_widget_draw(widget.gobj(), cr->cobj());
    surface_->flush();
  }
  Pixel at(int x, int y) const {
    const unsigned char* p = surface_->get_data() + y * surface_->get_stride() + x * 4;
    const int a = p[3];
    auto unpremultiply = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {unpremultiply(p[2]), unpremultiply(p[1]), unpremultiply(p[0]), a};
  }

 private:
  Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

class CanvasViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.set_size_request(200, 200);
    layout.put(view, 0, 0);
    window.add(layout);
    window.set_default_size(300, 300);
    layout.show_all();
    view.setPicture(lineArt());
    testing_support::showAndWait(window);
    ASSERT_TRUE(runUntil([&] { return view.get_allocated_width() == 200; }));
  }

  CanvasModel model{{.mode = DrawingMode::Draw, .colour = 0xFFFF0000, .strokeWidth = 10}};
  CanvasView view{model};
  Gtk::Fixed layout;
  Gtk::Window window;
};

TEST_F(CanvasViewTest, ColourGoesBeneathTheLines) {
  drag(view, {{100, 50}, {100, 80}, {100, 120}, {100, 150}});
  Snapshot shot(view);
  EXPECT_EQ(shot.at(100, 100), kBlack) << "the line stays on top";
  EXPECT_EQ(shot.at(100, 60), kRed);
  EXPECT_EQ(shot.at(100, 140), kRed);
  EXPECT_EQ(shot.at(150, 60), kClear) << "nothing else is painted";
  EXPECT_EQ(shot.at(150, 100), kBlack);
}

// A picture of another shape than the view's lies in its middle, over the strokes.
TEST_F(CanvasViewTest, APictureOfAnotherShapeLiesInTheMiddleOverTheStrokes) {
  auto wide = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 200, 100);
  auto cr = Cairo::Context::create(wide);
  cr->set_source_rgb(0, 0, 0);
  cr->rectangle(0, 46, 200, 8);
  cr->fill();
  view.setPicture(images::pictureSurface(Gdk::Pixbuf::create(wide, 0, 0, 200, 100)));
  drag(view, {{100, 50}, {100, 80}, {100, 120}, {100, 150}});
  Snapshot shot(view);
  EXPECT_EQ(shot.at(150, 100), kBlack) << "the picture's line, in the middle of the view";
  EXPECT_EQ(shot.at(100, 100), kBlack) << "the line stays on top";
  EXPECT_EQ(shot.at(100, 60), kRed);
  EXPECT_EQ(shot.at(100, 140), kRed);
  EXPECT_EQ(shot.at(150, 50), kClear);
  const widgets::CanvasPoint middle = view.toCanvas(100, 100);
  EXPECT_NEAR(middle.y, 50, 0.5) << "the drawing's coordinates are the picture's pixels";
}

TEST_F(CanvasViewTest, EraseClearsStrokesButNeverThePicture) {
  drag(view, {{100, 50}, {100, 150}});
  model.setMode(DrawingMode::Erase);
  model.setStrokeWidth(20);
  drag(view, {{100, 40}, {100, 160}});
  Snapshot erased(view);
  EXPECT_EQ(erased.at(100, 60), kClear);
  EXPECT_EQ(erased.at(100, 100), kBlack);

  model.undo();
  Snapshot undone(view);
  EXPECT_EQ(undone.at(100, 60), kRed) << "undo paints the model again";
  model.redo();
  EXPECT_EQ(Snapshot(view).at(100, 60), kClear);
}

TEST_F(CanvasViewTest, ATapLeavesARoundDotOfTheStrokeWidth) {
  model.setStrokeWidth(20);
  drag(view, {{50, 50}});
  Snapshot shot(view);
  EXPECT_EQ(shot.at(50, 50), kRed);
  EXPECT_EQ(shot.at(50 + 8, 50), kRed) << "within the radius";
  EXPECT_EQ(shot.at(50 + 12, 50), kClear) << "outside the radius";
  EXPECT_EQ(shot.at(50 + 8, 50 + 8), kClear) << "round, not square";
}

TEST_F(CanvasViewTest, NothingPaintsOutsideTheDrawingArea) {
  drag(view, {{150, 50}, {190, 50}, {260, 50}, {290, 50}});
  // The whole window, as the screen shows it.
  Snapshot shot(window);
  EXPECT_EQ(shot.at(195, 50), kRed);
  const Pixel outside = shot.at(230, 50);
  EXPECT_NE(outside, kRed);
  EXPECT_EQ(model.items().size(), 1u);
}

TEST_F(CanvasViewTest, TranslucentStrokesDoNotDarkenWhereTheyCrossThemselves) {
  model.setColour(0x80FF0000);
  drag(view, {{20, 20}, {60, 60}, {60, 20}, {20, 60}});
  Snapshot shot(view);
  const Pixel crossing = shot.at(40, 40);
  const Pixel single = shot.at(30, 30 + 0);
  EXPECT_EQ(crossing.a, single.a);
  EXPECT_NEAR(crossing.a, 128, 2);
  model.release();
}

TEST_F(CanvasViewTest, ZoomKeepsThePointUnderThePointerAndPanningNeedsModeNone) {
  drag(view, {{20, 20}});
  view.setZoom(2.0, 0, 0);
  EXPECT_EQ(Snapshot(view).at(40, 40), kRed);
  EXPECT_EQ(view.toCanvas(40, 40).x, 20);

  view.setZoom(10.0, 100, 100);
  EXPECT_EQ(view.zoom(), 5.0) << "no further than the largest factor";
  view.resetZoom();
  view.setZoom(2.0, 100, 100);
  const auto before = view.toCanvas(100, 100);
  EXPECT_NEAR(before.x, 100, 1e-9) << "the point under the pointer stays";

  model.setMode(DrawingMode::None);
  drag(view, {{100, 100}, {140, 100}});
  EXPECT_NEAR(view.toCanvas(140, 100).x, before.x, 1e-9) << "the drag moved the view";
  EXPECT_EQ(model.items().size(), 1u) << "and drew nothing";

  view.setZoom(0.1, 0, 0);
  EXPECT_EQ(view.zoom(), 1.0) << "no smaller than the smallest factor";
}

// A picture of `size` x `size`: transparent, with an opaque black square from the middle to
// the bottom-right corner.
Cairo::RefPtr<Cairo::ImageSurface> cornerArt(int size) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->rectangle(size / 2, size / 2, size / 2, size / 2);
  cr->fill();
  return images::pictureSurface(Gdk::Pixbuf::create(surface, 0, 0, size, size));
}

// Strokes are kept in the picture's pixels: whatever size the view takes, they stay where
// they were drawn on the picture, and grow and shrink with it.
TEST_F(CanvasViewTest, StrokesStayOnThePictureWhenTheViewChangesSize) {
  view.setPicture(cornerArt(400));  // shown at half its size in 200x200
  drag(view, {{50, 50}, {60, 50}});
  ASSERT_EQ(std::get<widgets::ColourStroke>(model.items()[0].shape).points[0],
            (widgets::CanvasPoint{100, 100}));
  for (int size : {100, 300, 200}) {
    SCOPED_TRACE(size);
    view.set_size_request(size, size);
    ASSERT_TRUE(runUntil([&] { return view.get_allocated_width() == size; }));
    const double fit = size / 400.0;
    Snapshot shot(view);
    EXPECT_EQ(shot.at(int(110 * fit), int(100 * fit)), kRed) << "on the same spot of the picture";
    EXPECT_EQ(shot.at(int(100 * fit), int(100 * fit) + int(10 * fit) + 2), kClear)
        << "as wide as drawn, in the picture's pixels";
    EXPECT_EQ(shot.at(size * 3 / 4, size * 3 / 4), kBlack) << "the picture fills the view";
    // A stroke drawn now is as wide on screen as the width set.
    EXPECT_NEAR(view.toCanvas(size / 4.0, 0).x, 100, 1e-9);
  }
}

// Strokes drawn while the picture was still loading stay where they were drawn.
TEST_F(CanvasViewTest, StrokesDrawnBeforeThePictureArrivesKeepTheirPlace) {
  view.setPicture({});
  drag(view, {{50, 50}, {60, 50}});
  view.setPicture(cornerArt(400));
  EXPECT_EQ(std::get<widgets::ColourStroke>(model.items()[0].shape).points[0],
            (widgets::CanvasPoint{100, 100}));
  EXPECT_EQ(std::get<widgets::ColourStroke>(model.items()[0].shape).width, 20);
  model.undo();
  model.redo();
  EXPECT_EQ(Snapshot(view).at(55, 50), kRed);
  EXPECT_EQ(Snapshot(view).at(55, 50 + 8), kClear);
}

// How many pixels along row `y` from `from` to `to` are neither clear nor black: the width of
// an edge's blur.
int blurred(const Snapshot& shot, int y, int from, int to) {
  int count = 0;
  for (int x = from; x < to; ++x) {
    const Pixel p = shot.at(x, y);
    count += p != kClear && p != kBlack ? 1 : 0;
  }
  return count;
}

TEST_F(CanvasViewTest, AZoomedViewIsAsSharpAsAnUnzoomedOne) {
  // Five times as many pixels as the view shows unzoomed: sharp at five times the zoom.
  view.setPicture(cornerArt(1000));
  view.setZoom(5.0, 100, 100);
  // The edge of the square at x = 500 of the picture stays at x = 100 of the view.
  ASSERT_TRUE(runUntil([&] { return blurred(Snapshot(view), 150, 80, 120) <= 1; }))
      << blurred(Snapshot(view), 150, 80, 120) << " pixels of blur";
  EXPECT_EQ(Snapshot(view).at(99, 150), kClear);
  EXPECT_EQ(Snapshot(view).at(101, 150), kBlack);
}

// A capture takes the strokes the view has painted when it can; the picture is the one
// painted from the items.
TEST_F(CanvasViewTest, ACaptureFromThePaintedStrokesMatchesOneFromTheItems) {
  model.setColour(0x80FF0000);
  drag(view, {{20, 20}, {60, 60}, {60, 20}, {20, 60}});
  model.setColour(0xFF0000FF);
  drag(view, {{100, 30}, {150, 170}});
  model.setMode(DrawingMode::Erase);
  drag(view, {{10, 100}, {190, 100}});
  widgets::DrawingSnapshot snapshot = view.snapshot();
  ASSERT_TRUE(snapshot.painted) << "the unzoomed view holds the strokes painted";
  const double scale = view.get_scale_factor();
  auto fromLayer = widgets::renderSnapshot(snapshot, scale);
  snapshot.painted.clear();
  auto fromItems = widgets::renderSnapshot(snapshot, scale);
  ASSERT_EQ(fromLayer->get_stride(), fromItems->get_stride());
  int differing = 0;
  for (int y = 0; y < fromLayer->get_height(); ++y) {
    for (int x = 0; x < fromLayer->get_stride(); ++x) {
      const int a = fromLayer->get_data()[y * fromLayer->get_stride() + x];
      const int b = fromItems->get_data()[y * fromItems->get_stride() + x];
      differing += std::abs(a - b) > 2 ? 1 : 0;
    }
  }
  // The view paints a stroke segment by segment, so a few edge pixels where segments meet
  // differ by their smoothing; anything misplaced or missing would differ by thousands.
  EXPECT_LT(differing, fromLayer->get_stride() * fromLayer->get_height() / 200);

  view.setZoom(2.0, 0, 0);
  EXPECT_FALSE(view.snapshot().painted) << "a zoomed view's layers hold another picture";
}

}  // namespace

namespace {

// A press and release at (x, y) with the fill tool, then the fill it makes.
void fillAt(CanvasView& view, CanvasModel& model, int x, int y) {
  const std::size_t before = model.items().size();
  drag(view, {{double(x), double(y)}});
  ASSERT_TRUE(runUntil([&] { return model.items().size() == before + 1; }));
}

TEST_F(CanvasViewTest, AFillColoursTheShapeUnderTheLinesAsOneUndoableItem) {
  model.setMode(DrawingMode::Fill);
  fillAt(view, model, 100, 40);
  EXPECT_TRUE(model.changed());
  EXPECT_TRUE(std::holds_alternative<widgets::ColourFill>(model.items().back().shape));
  Snapshot filled(view);
  EXPECT_EQ(filled.at(100, 10), kRed);
  EXPECT_EQ(filled.at(5, 94), kRed) << "up to the line: no seam";
  EXPECT_EQ(filled.at(100, 100), kBlack) << "the line stays on top";
  EXPECT_EQ(filled.at(100, 150), kClear) << "the other side of the line";

  model.undo();
  EXPECT_EQ(Snapshot(view).at(100, 10), kClear);
  model.redo();
  EXPECT_EQ(Snapshot(view).at(100, 10), kRed);

  model.setMode(DrawingMode::Erase);
  model.setStrokeWidth(20);
  drag(view, {{100, 10}, {100, 30}});
  Snapshot erased(view);
  EXPECT_EQ(erased.at(100, 20), kClear);
  EXPECT_EQ(erased.at(50, 20), kRed);
}

TEST_F(CanvasViewTest, AFillOnALineDoesNothingAndAFillStaysOnThePictureWhenResized) {
  model.setMode(DrawingMode::Fill);
  drag(view, {{100, 100}});
  fillAt(view, model, 100, 150);
  ASSERT_EQ(model.items().size(), 1u) << "the tap on the line made nothing";
  for (int size : {100, 300, 200}) {
    SCOPED_TRACE(size);
    view.set_size_request(size, size);
    ASSERT_TRUE(runUntil([&] { return view.get_allocated_width() == size; }));
    const double fit = std::min(1.0, size / 200.0);
    const int middle = int(std::max(0.0, (size - 200 * fit) / 2));  // where the picture begins
    Snapshot shot(view);
    EXPECT_EQ(shot.at(middle + int(100 * fit), middle + int(150 * fit)), kRed);
    EXPECT_EQ(shot.at(middle + int(100 * fit), middle + int(50 * fit)), kClear);
  }
}

// Filling the same shapes over and over keeps each shape's region once.
TEST_F(CanvasViewTest, AShapeFilledAgainSharesItsRegion) {
  model.setMode(DrawingMode::Fill);
  for (int i = 0; i < 20; ++i) {
    model.setColour(i % 3 ? 0xFFFF0000 : 0xFF0000FF);
    fillAt(view, model, 100, i % 2 ? 40 : 150);
  }
  std::set<const widgets::RunMask*> regions;
  for (const auto& item : model.items()) {
    regions.insert(std::get<widgets::ColourFill>(item.shape).region.get());
  }
  EXPECT_EQ(regions.size(), 2u);
  EXPECT_EQ(Snapshot(view).at(100, 40), kRed);
}

}  // namespace

namespace {

// `count` red strokes down the left half, one after the other.
widgets::CanvasHistory redStrokes(int count) {
  widgets::CanvasHistory history;
  for (int i = 0; i < count; ++i) {
    const double x = 10 + (i % 80);
    history.done.push_back({widgets::StepKind::Add, widgets::CanvasItem{widgets::ColourStroke{
                                                        {{x, 20}, {x, 80}}, 4, 0xFFFF0000}}});
  }
  return history;
}

// More strokes than a frame allows are painted on a worker: the stand-in shows meanwhile, the
// view answers at once, and the strokes show when they are painted, as the model has them then.
TEST_F(CanvasViewTest, ManyStrokesArePaintedOnAWorkerWhileTheStandInShows) {
  auto standIn = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 100, 100);
  {
    auto cr = Cairo::Context::create(standIn);
    cr->set_source_rgb(0, 0, 1);
    cr->paint();
  }
  view.setStandIn(standIn);
  model.restore(redStrokes(2000));
  EXPECT_TRUE(view.painting());
  EXPECT_EQ(Snapshot(view).at(50, 50), (Pixel{0, 0, 255, 255})) << "the stand-in, over the view";
  EXPECT_EQ(Snapshot(view).at(150, 100), kBlack) << "the line art above it";
  EXPECT_FALSE(view.snapshot().painted) << "a capture paints the strokes itself meanwhile";

  // A stroke drawn and strokes undone meanwhile are in the layers that come.
  drag(view, {{120, 150}, {180, 150}});
  EXPECT_EQ(Snapshot(view).at(150, 150), kRed) << "drawn at once";
  model.undo();
  model.undo();
  ASSERT_TRUE(runUntil([&] { return !view.painting(); }));
  EXPECT_EQ(Snapshot(view).at(50, 50), kRed);
  EXPECT_EQ(Snapshot(view).at(150, 150), kClear) << "the undone stroke is gone";
  EXPECT_EQ(Snapshot(view).at(150, 50), kClear) << "the stand-in is gone";
  ASSERT_TRUE(view.snapshot().painted);

  // Undone far enough that the layers must be painted again.
  model.setMode(DrawingMode::Erase);
  drag(view, {{40, 10}, {40, 90}});
  for (int i = 0; i < 1000; ++i) model.undo();
  ASSERT_TRUE(runUntil([&] { return !view.painting(); }));
  EXPECT_EQ(Snapshot(view).at(50, 50), kRed) << "the strokes left still show";
  EXPECT_EQ(Snapshot(view).at(40, 50), kRed) << "the undone erase stroke no longer clears";
  while (model.canUndo()) model.undo();
  ASSERT_TRUE(runUntil([&] { return !view.painting(); }));
  EXPECT_EQ(Snapshot(view).at(50, 50), kClear);
}

// A capture may read the painted strokes while the view draws on: it keeps what it took.
TEST_F(CanvasViewTest, ACaptureKeepsThePaintedStrokesItTookWhileTheViewDrawsOn) {
  drag(view, {{20, 20}, {60, 20}});
  const widgets::DrawingSnapshot taken = view.snapshot();
  ASSERT_TRUE(taken.painted);
  model.setMode(DrawingMode::Erase);
  drag(view, {{40, 10}, {40, 30}});
  model.setMode(DrawingMode::Draw);
  drag(view, {{20, 60}, {60, 60}});
  EXPECT_EQ(Snapshot(view).at(40, 20), kClear) << "erased in the view";
  auto capture = widgets::renderSnapshot(taken, view.get_scale_factor());
  const unsigned char* pixel = capture->get_data() +
                               20 * view.get_scale_factor() * capture->get_stride() +
                               40 * view.get_scale_factor() * 4;
  EXPECT_EQ(pixel[3], 255) << "the capture still has the stroke";
  EXPECT_EQ(capture->get_data()[60 * view.get_scale_factor() * capture->get_stride() +
                                40 * view.get_scale_factor() * 4 + 3],
            0)
      << "and not the later one";
}

}  // namespace
