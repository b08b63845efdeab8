// Printing a picture to a PDF file, as the print dialog's "Print to File" would, and looking
// at the page poppler draws from it.
#include "printing/picture_print.h"
#include "finish.h"
#include "pictures.h"
#include "temp_home.h"
#include "widgets.h"

#include <cairomm/context.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using printing::PrintJob;
using printing::PrintOutcome;
using testing_support::finish;

// A red picture of `width` x `height` logical pixels with a blue square in its top-left
// corner, made at `scale` pixels per logical pixel.
Cairo::RefPtr<Cairo::ImageSurface> picture(int width, int height, int scale) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 0, 0);
  cr->paint();
  cr->set_source_rgb(0, 0, 1);
  cr->rectangle(0, 0, height / 4.0, height / 4.0);
  cr->fill();
  return surface;
}

bool reddish(unsigned pixel) {
  const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return r > 200 && g < 60 && b < 60;
}

bool bluish(unsigned pixel) {
  const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return b > 200 && r < 60 && g < 60;
}

bool notWhite(unsigned pixel) {
  return (pixel & 0xFFFFFF) != 0xFFFFFF;
}

class PicturePrintTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::showAndWait(window); }

  // Prints to a new PDF file; returns its first page at a pixel per point.
  Cairo::RefPtr<Cairo::ImageSurface> printToPage(Cairo::RefPtr<Cairo::ImageSurface> picture) {
    const std::string pdf = testing_support::makeTemporaryDirectory("print") + "/page.pdf";
    const PrintOutcome outcome =
        finish(printing::printPicture(window, PrintJob{std::move(picture), "Test", pdf}));
    EXPECT_EQ(outcome, PrintOutcome::Printed);
    return testing_support::pdfPage(pdf);
  }

  Gtk::Window window;
};

// The picture fills the page within the margins, its shape kept, centred, on a page turned
// to its shape; its pixels are not thrown away on the way.
TEST_F(PicturePrintTest, ThePictureFitsThePageTurnedToItsShape) {
  struct Case {
    int width;
    int height;
    int scale;
    bool landscape;
  };
  const Case cases[] = {{400, 200, 1, true}, {300, 600, 2, false}, {500, 500, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.scale));
    auto page = printToPage(picture(c.width, c.height, c.scale));
    ASSERT_TRUE(page) << "no PDF page";
    const int pageWidth = page->get_width();
    const int pageHeight = page->get_height();
    EXPECT_EQ(pageWidth > pageHeight, c.landscape);

    const testing_support::PixelBox box = testing_support::boxOf(page, notWhite);
    ASSERT_GT(box.width, 0) << "the page is blank";
    EXPECT_NEAR(double(box.width) / box.height, double(c.width) / c.height, 0.02)
        << "the shape is kept";
    const int left = box.left, right = pageWidth - box.left - box.width;
    const int top = box.top, bottom = pageHeight - box.top - box.height;
    EXPECT_NEAR(left, right, 2) << "centred across";
    EXPECT_NEAR(top, bottom, 2) << "centred down";
    EXPECT_GE(std::min({left, right, top, bottom}), printing::kMinimumMargin - 1) << "margins";
    EXPECT_LE(std::min(left, top), printing::kMinimumMargin * 1.5)
        << "as large as the margins let it be";

    // The blue corner is where it belongs, a quarter of the picture's height wide.
    const testing_support::PixelBox corner = testing_support::boxOf(page, bluish);
    EXPECT_NEAR(corner.left, box.left, 1);
    EXPECT_NEAR(corner.top, box.top, 1);
    EXPECT_NEAR(corner.width, box.height / 4.0, 2);
    EXPECT_TRUE(reddish(
        testing_support::pixelAt(page, box.left + box.width - 3, box.top + box.height - 3)));
  }
}

// The paper of the window's last print is the paper of its next one.
TEST_F(PicturePrintTest, TheSessionsPaperIsUsedAgain) {
  auto session = printing::PrintSession::of(window);
  EXPECT_EQ(session, printing::PrintSession::of(window)) << "one session per window";
  auto a5 = Gtk::PageSetup::create();
  a5->set_paper_size(Gtk::PaperSize(Gtk::PAPER_NAME_A5));
  session->pageSetup = a5;

  auto page = printToPage(picture(400, 200, 1));
  ASSERT_TRUE(page);
  const Gtk::PaperSize paper(Gtk::PAPER_NAME_A5);
  EXPECT_NEAR(page->get_width(), paper.get_height(Gtk::UNIT_POINTS), 1.5) << "A5, turned";
  EXPECT_NEAR(page->get_height(), paper.get_width(Gtk::UNIT_POINTS), 1.5);
  ASSERT_TRUE(session->pageSetup);
  EXPECT_EQ(session->pageSetup->get_paper_size().get_name(), paper.get_name())
      << "still A5 for the next print";
}

TEST_F(PicturePrintTest, NothingToPrintIsAFailure) {
  EXPECT_NE(testing_support::failureOf(printing::printPicture(window, PrintJob{})), "");
}

}  // namespace
