// The real builder run on fixtures/clip_art: books from folders, poor pictures dropped, line
// art that leaves filled places clear, and the same catalogue on every build.
#include "catalogue_harness.h"
#include "catalogue_index.h"
#include "temp_home.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

using namespace crayonia::catalogue;
using catalogue_testing::buildFixtureCatalogue;
using catalogue_testing::fixture;
using catalogue_testing::runBuilder;

namespace fs = std::filesystem;

// A PNG file decoded into a cairo surface that lives as long as this object. Coordinates are not
// checked, so callers stay within width() and height().
class Png {
 public:
  explicit Png(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy) {
    // Cairo reports a failed read through the status of the surface it returns, not through a null
    // pointer. The surface is already owned here, so throwing still releases it.
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cannot read " + path);
    }
  }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  // Premultiplied ARGB, as cairo holds it.
  std::uint32_t at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    return reinterpret_cast<const std::uint32_t*>(data +
                                                  static_cast<std::ptrdiff_t>(y) * stride)[x];
  }
  // Meaningful only for a PNG with an alpha channel: cairo loads others in a format whose top byte
  // is undefined.
  int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }

 private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Finds a picture by its path below the clip art folder, which tests can know, unlike its id. The
// reference points into the index, so the index must outlive it.
const Picture& pictureFrom(const CatalogueIndex& index, const std::string& source) {
  const auto it = std::find_if(index.pictures.begin(), index.pictures.end(),
                               [&](const Picture& p) { return p.source == source; });
  if (it == index.pictures.end()) throw std::runtime_error(source + " is not in the catalogue");
  return *it;
}

// Only for ids the index holds, since the search result is dereferenced directly. The reference
// lives as long as the index.
const Book& bookWithId(const CatalogueIndex& index, std::int64_t id) {
  return *std::find_if(index.books.begin(), index.books.end(),
                       [&](const Book& book) { return book.id == id; });
}

// One catalogue is built for the whole suite and shared, so tests may only read it; those that
// need another build or a failing one make their own directory.
class CatalogueBuilder : public testing::Test {
 protected:
  static void SetUpTestSuite() { directory_ = new std::string(buildFixtureCatalogue()); }
  // Frees the string with the path; the directory itself is not touched here.
  static void TearDownTestSuite() { delete directory_; }
  static const std::string& directory() { return *directory_; }

 private:
  static inline std::string* directory_ = nullptr;
};

TEST_F(CatalogueBuilder, MakesBooksFromFoldersWithEnoughGoodPictures) {
  const CatalogueIndex index = loadCatalogue(directory());  // checks every file it names

  // food/ has too few pictures; the one picture directly in plants/ makes no book of its own.
  std::vector<std::string> tops;
  std::vector<std::string> topsVi;
  for (std::int64_t id : index.topBooks) {
    tops.push_back(bookWithId(index, id).name);
    topsVi.push_back(bookWithId(index, id).nameVi);
  }
  EXPECT_EQ(tops, (std::vector<std::string>{"Plants", "Shapes"}));
  EXPECT_EQ(topsVi, (std::vector<std::string>{"Thực vật", "Hình khối"}));

  const Book& plants = bookWithId(index, index.topBooks[0]);
  // The size is asserted, not just expected, because the next lines index both entries.
  ASSERT_EQ(plants.books.size(), 2u);
  EXPECT_TRUE(plants.pictures.empty());
  const Book& flowers = bookWithId(index, plants.books[0]);
  const Book& trees = bookWithId(index, plants.books[1]);
  EXPECT_EQ(flowers.name + "/" + flowers.nameVi, "Flowers/Hoa");
  EXPECT_EQ(trees.name + "/" + trees.nameVi, "Trees/Cây");
  EXPECT_EQ(flowers.pictures.size(), 4u);
  EXPECT_EQ(trees.pictures.size(), 4u);
  EXPECT_EQ(bookWithId(index, index.topBooks[1]).pictures.size(), 6u);
  // Plants, Flowers, Trees and Shapes: books inside a book count here too, though topBooks lists
  // only two.
  EXPECT_EQ(index.books.size(), 4u);

  std::set<std::string> sources;
  for (const Picture& picture : index.pictures) sources.insert(picture.source);
  EXPECT_EQ(sources,
            (std::set<std::string>{
                "plants/flowers/blue_flower.svg", "plants/flowers/pink_daisy.svg",
                "plants/flowers/red_flower.svg", "plants/flowers/yellow_tulip.svg",
                "plants/trees/apple_tree.svg", "plants/trees/green_tree.svg",
                "plants/trees/palm_tree.svg", "plants/trees/pine_tree.svg",
                "shapes/black_circle.svg", "shapes/green_triangle.svg", "shapes/orange_circle.svg",
                "shapes/red_square_jane_doe_01.svg", "shapes/star.svg", "shapes/two_colours.svg"}));
  for (const Book& book : index.books) {
    // A book with pictures of its own uses its first one as cover; one made of books borrows from
    // its first book. Plants therefore shows the first picture of Flowers.
    const Book& holder = book.books.empty() ? book : bookWithId(index, book.books.front());
    EXPECT_EQ(book.cover, holder.pictures.front()) << book.name << "'s cover";
  }

  struct Naming {
    const char* source;
    const char* name;
    const char* nameVi;
  };
  const Naming namings[] = {
      // The author's name and the counter leave the file name.
      {"shapes/red_square_jane_doe_01.svg", "Red square", "Hình vuông đỏ"},
      {"plants/trees/apple_tree.svg", "Apple tree", "Cây táo"},
      {"plants/flowers/yellow_tulip.svg", "Yellow tulip", "Hoa tulip vàng"},
      // "colours" is in no dictionary: the English name serves both.
      {"shapes/two_colours.svg", "Two colours", "Two colours"},
  };
  for (const Naming& naming : namings) {
    const Picture& picture = pictureFrom(index, naming.source);
    EXPECT_EQ(picture.name, naming.name);
    EXPECT_EQ(picture.nameVi, naming.nameVi);
  }
}

TEST_F(CatalogueBuilder, DropsWhatCannotBeDrawnOrMakesAPoorPage) {
  const std::string out = testing_support::makeTemporaryDirectory("dropped");
  std::string errors;
  ASSERT_EQ(runBuilder({"--source", fixture("clip_art"), "--out", out, "--list-dropped"}, &errors),
            0);
  const std::map<std::string, std::string> expected = {
      {"plants/flowers/empty.svg", "shows nothing"},
      {"plants/flowers/broken.svg", "cannot be drawn"},
      {"plants/trees/noise.svg", "too much ink"},
  };
  // Only the start of each message is matched, so the builder may add details after the reason.
  for (const auto& [file, reason] : expected) {
    EXPECT_NE(errors.find("dropped " + file + ": " + reason), std::string::npos)
        << file << " should be dropped as " << reason << "; the builder said:\n"
        << errors;
  }
  std::istringstream lines(errors);
  int droppedFiles = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("dropped ")) ++droppedFiles;
  }
  // Three is the size of the table above, so together the checks say that exactly those files were
  // dropped. Good pictures left out because their folder is too small must not be reported this
  // way.
  EXPECT_EQ(droppedFiles, 3) << "nothing else is dropped:\n" << errors;
}

// Along the middle row of the preview: every stretch of one colour is clear in the line art,
// every change from one stretch to the next has a line, and dark outlines are black.
TEST_F(CatalogueBuilder, LinesAreClearInsideShapesAndBlackWhereColoursMeet) {
  const CatalogueIndex index = loadCatalogue(directory());
  for (const char* source : {"shapes/red_square_jane_doe_01.svg", "shapes/two_colours.svg",
                             "shapes/orange_circle.svg", "shapes/black_circle.svg"}) {
    SCOPED_TRACE(source);
    const Picture& picture = pictureFrom(index, source);
    const Png preview(directory() + "/" + previewFile(picture.id));
    const Png lines(directory() + "/" + linesFile(picture.id));
    EXPECT_EQ(std::max(lines.width(), lines.height()), 2400);
    EXPECT_EQ(std::max(preview.width(), preview.height()), 512);
    // The line art is this many times as large as the preview.
    const double ratio = 2400.0 / 512;
    // The tolerance covers rounding to whole pixels: half a pixel in the preview becomes about 2.3
    // here, and the line art's own rounding adds up to half a pixel.
    EXPECT_NEAR(lines.width(), ratio * preview.width(), 3);
    EXPECT_NEAR(lines.height(), ratio * preview.height(), 3);
    // Takes a preview coordinate to the line art: 256 becomes 1200.
    const auto large = [ratio](double x) { return static_cast<int>(std::lround(x * ratio)); };
    for (int y = 0; y < lines.height(); ++y) {
      for (int x = 0; x < lines.width(); ++x) {
        // Colours are premultiplied, so black at any opacity, and full transparency too, has zero
        // in the lower 24 bits. The assertion stops at the first bad pixel instead of reporting
        // millions.
        ASSERT_EQ(lines.at(x, y) & 0xffffffu, 0u) << "not black at " << x << "," << y;
      }
    }

    struct Stretch {
      int begin;
      int end;  // exclusive
      std::uint32_t colour;
    };
    // Two colours are similar when no channel differs by more than 40, which keeps small shade
    // changes from splitting a stretch.
    const auto similar = [](std::uint32_t a, std::uint32_t b) {
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > 40) {
          return false;
        }
      }
      return true;
    };
    const int row = preview.height() / 2;
    std::vector<Stretch> stretches;
    for (int x = 0; x < preview.width(); ++x) {
      const std::uint32_t colour = preview.at(x, row) & 0xffffffu;
      // Compared with the colour the stretch began with, not with the previous pixel, so a slow
      // gradient cannot run on as one stretch: greys 0, 30 and 60 give one stretch of two pixels
      // and then a new one.
      if (stretches.empty() || !similar(stretches.back().colour, colour)) {
        stretches.push_back({x, x + 1, colour});
      } else {
        stretches.back().end = x + 1;
      }
    }
    const auto isDark = [](std::uint32_t colour) {
      return ((colour >> 16) & 0xff) < 60 && ((colour >> 8) & 0xff) < 60 && (colour & 0xff) < 60;
    };
    // The strongest alpha on the middle row for columns from `from` up to but not including `to`,
    // clipped to the picture; an empty range gives 0. Adding 0.5 aims at the centre of the
    // preview's row: 256 leads to line art row 1202.
    const auto mostInk = [&](int from, int to) {
      int most = 0;
      for (int x = std::max(0, from); x < std::min(lines.width(), to); ++x) {
        most = std::max(most, lines.alpha(x, large(row + 0.5)));
      }
      return most;
    };

    // Points into `stretches`, which must not grow from here on.
    std::vector<const Stretch*> areas;
    int darkOutlines = 0;
    for (const Stretch& stretch : stretches) {
      const int middle = large((stretch.begin + stretch.end) / 2.0);
      // At 12 preview pixels or more a stretch counts as a place to fill, whatever its colour. Its
      // middle is then at least 6 pixels from either edge, about 28 in the line art, so a border
      // line should not reach it.
      if (stretch.end - stretch.begin >= 12) {
        areas.push_back(&stretch);
        EXPECT_EQ(lines.alpha(middle, large(row + 0.5)), 0)
            << "ink inside the stretch at " << stretch.begin;
      } else if (isDark(stretch.colour) && stretch.end - stretch.begin >= 2) {
        // Dark stretches of 2 to 11 pixels are taken for drawn outlines. Other narrow ones are
        // neither areas nor outlines; they fall within the gaps searched below.
        ++darkOutlines;
        EXPECT_GE(mostInk(middle - 3, middle + 4), 200) << "outline at " << stretch.begin;
      }
    }
    ASSERT_GE(areas.size(), 3u) << "the ground on both sides and at least one shape";
    for (std::size_t i = 0; i + 1 < areas.size(); ++i) {
      // The search spans everything between two neighbouring areas plus 4 pixels on each side.
      // Where the areas touch, as with two colours that meet without an outline, that still leaves
      // a window of 8 pixels.
      EXPECT_GE(mostInk(large(areas[i]->end) - 4, large(areas[i + 1]->begin) + 4), 200)
          << "no line between the stretches ending at " << areas[i]->end;
    }
    const std::string name = source;
    if (name == "shapes/two_colours.svg") {
      // With no outline in the source, the lines found above can only come from the change of
      // colour.
      EXPECT_EQ(darkOutlines, 0);
      EXPECT_EQ(areas.size(), 4u) << "ground, blue, yellow, ground";
    } else if (name == "shapes/black_circle.svg") {
      // The black parts are wide enough to be areas themselves, so they must be clear inside and
      // have a line at each edge instead of being inked solid.
      EXPECT_EQ(areas.size(), 5u) << "ground, black, light middle, black, ground";
    } else {
      // The row crosses the outline at least twice, on the way into the shape and on the way out.
      EXPECT_GE(darkOutlines, 2);
    }
  }
}

TEST_F(CatalogueBuilder, EveryBuildGivesTheSameCatalogue) {
  const std::string again = buildFixtureCatalogue();
  EXPECT_EQ(readFile(fs::path(again) / kIndexFile), readFile(fs::path(directory()) / kIndexFile))
      << "ids, names, dates and popularity must not change between builds";
  const CatalogueIndex index = loadCatalogue(again);
  for (const Picture& picture : index.pictures) {
    EXPECT_EQ(readFile(fs::path(again) / linesFile(picture.id)),
              readFile(fs::path(directory()) / linesFile(picture.id)))
        << picture.source;
  }
  // One file for each picture and no more: leftovers that the index does not name would show up in
  // this count.
  for (const char* folder : {kPreviewsDir, kLinesDir}) {
    const auto files =
        std::distance(fs::directory_iterator(fs::path(again) / folder), fs::directory_iterator());
    EXPECT_EQ(static_cast<std::size_t>(files), index.pictures.size()) << folder;
  }
}

TEST_F(CatalogueBuilder, AFailedRebuildLeavesNoIndexBehind) {
  // A build of its own, because the failing run below writes to the same directory and would spoil
  // the shared catalogue.
  const std::string out = buildFixtureCatalogue();
  // Without an index to begin with, its absence at the end would prove nothing.
  ASSERT_TRUE(fs::exists(fs::path(out) / kIndexFile));
  std::string errors;
  EXPECT_EQ(runBuilder({"--source", fixture("too_few"), "--out", out}, &errors), 1);
  EXPECT_NE(errors.find("no book has"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(fs::path(out) / kIndexFile))
      << "the pictures of the old build no longer match an index";
}

}  // namespace
