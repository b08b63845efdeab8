/*
 * Draws small pictures with Cairo, hands their alpha coverage to a FillGuide and checks which
 * pixels a tap would fill. guideOf turns a drawing callback into a guide, squareWithGap supplies
 * the outline the tests tap in and around, and regionAt answers with an optional RunMask that is
 * empty when the tap fills nothing. The last test stands apart: it compares the two forms of
 * lineCoverage, on a pixbuf and on the surface made from it, pixel by pixel.
 */
#include "widgets/fill_region.h"

#include "images/picture_surface.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using widgets::FillGuide;
using widgets::RunMask;

// Side of the page in pixels. It must leave room around the 50 to 150 outline, since the tests
// probe points such as 10, 30 and 160 as outside.
constexpr int kSize = 200;

// Line art drawn by `draw` in black on transparent, anti-aliased as pictures are.
FillGuide guideOf(const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw) {
  // A8 keeps one alpha byte per pixel, so the surface's bytes already are the coverage and no
  // colour has to be converted.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_A8, kSize, kSize);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgba(0, 0, 0, 1);
  draw(cr);
  // Pending drawing has to reach memory before get_data() is read directly.
  surface->flush();
  std::vector<std::uint8_t> coverage(std::size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    // Cairo may pad its rows, so each is found through the stride, while the copy is packed at
    // kSize bytes a row.
    const unsigned char* row = surface->get_data() + y * surface->get_stride();
    std::copy(row, row + kSize, &coverage[std::size_t(y) * kSize]);
  }
  return FillGuide(std::move(coverage), kSize, kSize);
}

// A square outline from 50 to 150 with a line 6 px wide, a gap of `gap` px in its top side.
void squareWithGap(const Cairo::RefPtr<Cairo::Context>& cr, double gap) {
  // The stroke is centred on the path, so the left side covers x from 47 to 53 and the right side
  // 147 to 153.
  cr->set_line_width(6);
  // The path runs clockwise from the right edge of the gap to its left edge: a gap of 20 starts at
  // x = 110 and ends at x = 90. Cairo's default butt caps add nothing to the ends, so the opening
  // is as wide as asked. With 0 both ends meet at x = 100.
  cr->move_to(100 + gap / 2, 50);
  cr->line_to(150, 50);
  cr->line_to(150, 150);
  cr->line_to(50, 150);
  cr->line_to(50, 50);
  cr->line_to(100 - gap / 2, 50);
  cr->stroke();
}

TEST(FillRegion, AClosedShapeFillsItsInsideUpToUnderTheLinesAndNoFurther) {
  const FillGuide guide = guideOf([](auto& cr) { squareWithGap(cr, 0); });
  const std::optional<RunMask> region = guide.regionAt(100, 100);
  ASSERT_TRUE(region);
  // The inside, right up to the lines' inner edge at 53 and 147: no seam.
  for (int at : {54, 60, 100, 146}) {
    EXPECT_TRUE(region->contains(at, 100)) << at;
    EXPECT_TRUE(region->contains(100, at)) << at;
  }
  // Under the soft inner edge of the line, never through it.
  EXPECT_TRUE(region->contains(52, 100));
  // Pixel 47 is still under the line but at its outer edge, so a fill that holds it has crossed
  // the line's middle.
  EXPECT_FALSE(region->contains(47, 100));
  EXPECT_FALSE(region->contains(30, 100));
  EXPECT_FALSE(region->contains(100, 160));
  // The clear inside is 147 - 53 = 94 px each way, 8836 pixels. The region must be larger, as it
  // goes under the line, yet smaller than the 10000 pixels enclosed by the line's middle.
  const double inside = 94.0 * 94.0;
  EXPECT_GT(double(region->area()), inside);
  EXPECT_LT(double(region->area()), 100.0 * 100.0);
}

TEST(FillRegion, SmallGapsAreClosedAndRealOpeningsAreNot) {
  struct Case {
    double gap;
    bool leaks;
  };
  // Gaps of 4 px and less must hold the fill and gaps of 10 px and more must let it out; what
  // happens between is left open.
  for (const Case c : {Case{3, false}, Case{4, false}, Case{10, true}, Case{20, true}}) {
    const FillGuide guide = guideOf([&](auto& cr) { squareWithGap(cr, c.gap); });
    const std::optional<RunMask> region = guide.regionAt(100, 100);
    // A fill that leaks takes about 94% of the page or more, and must still count as a region.
    ASSERT_TRUE(region) << c.gap;
    // The corner at (10, 10) is outside the square, so the fill holds it only if it got out
    // through the gap.
    EXPECT_EQ(region->contains(10, 10), c.leaks) << "gap " << c.gap;
  }
}

TEST(FillRegion, ATapOnALineOrOnTheWholePageFillsNothing) {
  const FillGuide square = guideOf([](auto& cr) { squareWithGap(cr, 0); });
  EXPECT_FALSE(square.regionAt(50, 100)) << "on the line";
  EXPECT_FALSE(square.regionAt(-1, 5)) << "outside the picture";
  // Columns run from 0 to kSize - 1, so kSize is the first one past the picture.
  EXPECT_FALSE(square.regionAt(kSize, 5)) << "outside the picture";
  // Outside the square is 75% of the page: a shape still.
  EXPECT_TRUE(square.regionAt(10, 10));

  const FillGuide dot = guideOf([](auto& cr) {
    // The dot covers 16 of 40000 pixels, which leaves over 99.9% of the page to the fill.
    cr->rectangle(100, 100, 4, 4);
    cr->fill();
  });
  EXPECT_FALSE(dot.regionAt(10, 10)) << "nearly the whole page";
}

TEST(FillRegion, ATapJustBesideALineFillsTheShapeOnItsSide) {
  const FillGuide guide = guideOf([](auto& cr) { squareWithGap(cr, 0); });
  // The line covers 47 to 53, so 54 and 46 are taps a pixel or less from its two edges. Each must
  // fill its own side and nothing of the other.
  const std::optional<RunMask> inside = guide.regionAt(54, 100);
  ASSERT_TRUE(inside);
  EXPECT_TRUE(inside->contains(100, 100));
  EXPECT_FALSE(inside->contains(10, 10));
  const std::optional<RunMask> outside = guide.regionAt(46, 100);
  ASSERT_TRUE(outside);
  EXPECT_TRUE(outside->contains(10, 10));
  EXPECT_FALSE(outside->contains(100, 100));
}

TEST(FillRegion, ARegionIsKeptAsRunsNotAsABitmap) {
  const FillGuide guide = guideOf([](auto& cr) { squareWithGap(cr, 0); });
  const std::optional<RunMask> region = guide.regionAt(100, 100);
  ASSERT_TRUE(region);
  // The area is over 8836 pixels, which allows a little over 2200 bytes; a square needs just one
  // run in each of its hundred or so rows.
  EXPECT_LT(region->bytes(), region->area() / 4);
  std::size_t counted = 0;
  // Runs are half-open: begin is in the region and end is the first pixel past it. Two runs of a
  // row therefore can't touch, and their lengths must add up to the area.
  region->forEachRun([&](int y, int begin, int end) {
    EXPECT_TRUE(region->contains(begin, y));
    EXPECT_FALSE(region->contains(end, y));
    counted += std::size_t(end - begin);
  });
  EXPECT_EQ(counted, region->area());
}

}  // namespace

namespace {

// A decoded picture says what is line as the pixbuf it came from does, whatever form it took.
TEST(LineCoverage, IsTheSameForAPictureDecodedForCairoAsForItsPixbuf) {
  struct Case {
    const char* name;
    bool alpha;
    // Writes one pixel in place. It may set pixel[3] only where alpha is true, as pixels without
    // alpha have just three bytes.
    std::function<void(guint8* pixel, int x, int y)> paint;
  };
  const Case cases[] = {
      {"black line art", true,
       [](guint8* p, int x, int) {
         p[0] = p[1] = p[2] = 0;
         // Alpha climbs from 0 to 81 over the ten columns, so these lines are all faint.
         p[3] = static_cast<guint8>(x * 9);
       }},
      {"coloured lines over transparency", true,
       [](guint8* p, int x, int y) {
         p[0] = static_cast<guint8>(x * 20);
         p[1] = static_cast<guint8>(y * 30);
         p[2] = 77;
         // Fully transparent pixels lie on every third diagonal, among others whose alpha falls
         // from 255 to 165.
         p[3] = static_cast<guint8>((x + y) % 3 == 0 ? 0 : 255 - x * 10);
       }},
      {"opaque drawing with alpha", true,
       [](guint8* p, int x, int y) {
         p[0] = static_cast<guint8>(x * 20);
         p[1] = static_cast<guint8>(y * 30);
         p[2] = 200;
         p[3] = static_cast<guint8>(200 + x);
       }},
      {"opaque drawing", false,
       [](guint8* p, int x, int y) {
         p[0] = static_cast<guint8>(x * 25);
         p[1] = static_cast<guint8>(255 - y * 25);
         p[2] = static_cast<guint8>(x * y);
       }},
  };
  for (const Case& c : cases) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, c.alpha, 8, 10, 8);
    for (int y = 0; y < pixbuf->get_height(); ++y) {
      for (int x = 0; x < pixbuf->get_width(); ++x) {
        // Rows of a pixbuf may be padded, so the address is worked out from the rowstride and not
        // from width times channels.
        c.paint(pixbuf->get_pixels() + y * pixbuf->get_rowstride() + x * pixbuf->get_n_channels(),
                x, y);
      }
    }
    const std::vector<std::uint8_t> expected = widgets::lineCoverage(pixbuf);
    const std::vector<std::uint8_t> got = widgets::lineCoverage(images::pictureSurface(pixbuf));
    // Fatal, because the loop below indexes both vectors by the size of one.
    ASSERT_EQ(got.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Premultiplied colours lose a little of a faint pixel's colour, never its alpha.
      EXPECT_NEAR(got[i], expected[i], 2) << c.name << " at " << i;
    }
  }
}

}  // namespace
