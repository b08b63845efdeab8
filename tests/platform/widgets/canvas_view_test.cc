#include "widgets/canvas_view.h"
#include "main_loop.h"
#include "widgets.h"
#include "widgets/canvas_model.h"

#include <gdkmm/general.h>
#include <gtest/gtest.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <cmath>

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

// A 200x200 line art: transparent, with an opaque black line across at y = 100.
Glib::RefPtr<Gdk::Pixbuf> lineArt() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 200, 200);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->rectangle(0, 96, 200, 8);
  cr->fill();
  return Gdk::Pixbuf::create(surface, 0, 0, 200, 200);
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

}  // namespace
