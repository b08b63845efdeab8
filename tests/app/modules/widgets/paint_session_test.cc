// The paint screen's session on its own, without the screen: what it saves and when, how a
// saved drawing opens again, and how it leaves.
#include "app/modules/widgets/paint_session.h"
#include "app/helper/drawing_codec.h"
#include "app/helper/image_helper.h"
#include "app/modules/widgets/paint_opener.h"
#include "app/providers/draft_image_provider.h"
#include "app_harness.h"
#include "draft_store_files.h"
#include "finish.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "pictures.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cairomm/context.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <filesystem>

namespace {

using crayonia::DraftImageProvider;
using crayonia::PaintOpener;
using crayonia::PaintSession;
using Outcome = PaintSession::SaveOutcome;
using testing_support::finish;
using testing_support::runUntil;
using widgets::DrawingMode;

// 300x200, transparent, with a black line across the middle.
Cairo::RefPtr<Cairo::ImageSurface> lineArt() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 300, 200);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  cr->rectangle(0, 95, 300, 10);
  cr->fill();
  return surface;
}

int alphaAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  surface->flush();
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  return surface->get_format() == Cairo::FORMAT_A8 ? row[x] : row[x * 4 + 3];
}

// Points on sixteenths of a pixel come back from the store exactly.
void stroke(PaintSession& session, double x, double y) {
  auto& canvas = session.canvas();
  canvas.press({x, y});
  canvas.move({x + 20.5, y + 10.25});
  canvas.release();
}

class PaintSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::removeDraftStore(); }
  void TearDown() override { testing_support::removeDraftStore(); }

  std::shared_ptr<PaintSession> fresh(std::int64_t id) {
    auto session = PaintSession::create(id);
    session->setLineArt(lineArt());
    return session;
  }

  void clearSnackBars() {
    while (app.root().snackBars().closeCurrent()) {
    }
  }

  std::string snackBar() {
    const auto& bar = app.root().snackBars().current();
    return bar ? bar->message : "";
  }

  std::optional<crayonia::DraftForPainting> stored(std::int64_t id) {
    return finish(DraftImageProvider::db().getDraftForPainting(id));
  }

  testing_support::AppHarness app;
};

// The one rule: the drawing is unsaved when it is other than when it was opened or last saved.
// It decides whether leaving asks and whether a save stores anything.
TEST_F(PaintSessionTest, OnlyWhatIsNewSinceTheDrawingWasOpenedOrSavedIsSaved) {
  auto session = fresh(7);
  auto& canvas = session->canvas();
  EXPECT_FALSE(session->unsaved());
  EXPECT_EQ(finish(session->save()), Outcome::NothingNew);
  EXPECT_EQ(snackBar(), "Nothing changes!");
  EXPECT_FALSE(stored(7)) << "nothing stored";

  struct Step {
    const char* what;
    std::function<void()> act;
    bool unsaved;
  };
  const Step steps[] = {
      {"a stroke", [&] { stroke(*session, 10, 10); }, true},
      {"and its undo", [&] { canvas.undo(); }, false},
      {"a stroke again", [&] { canvas.redo(); }, true},
      {"a save", [&] { EXPECT_EQ(finish(session->save()), Outcome::Saved); }, false},
      {"an undo past the save", [&] { canvas.undo(); }, true},
      {"its redo", [&] { canvas.redo(); }, false},
      {"an erase stroke",
       [&] {
         canvas.setMode(DrawingMode::Erase);
         stroke(*session, 12, 12);
         canvas.setMode(DrawingMode::Draw);
       },
       true},
      {"a save", [&] { finish(session->save()); }, false},
      {"a change of colour", [&] { canvas.setColour(0xFF00FF00); }, false},
      {"starting again", [&] { session->startAgain(); }, true},
      {"and its undo", [&] { canvas.undo(); }, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(session->unsaved(), step.unsaved) << step.what;
  }
  clearSnackBars();
  EXPECT_EQ(finish(session->save()), Outcome::NothingNew);
  EXPECT_EQ(snackBar(), "Nothing changes!");
  clearSnackBars();
  stroke(*session, 40, 40);
  const widgets::CanvasHistory before = canvas.history();
  EXPECT_EQ(finish(session->save()), Outcome::Saved);
  EXPECT_EQ(snackBar(), "Saved changes successfully!");
  EXPECT_EQ(canvas.history(), before) << "a save leaves the drawing and its history as they are";
}

// After a restart, the drawing opens with every stroke and fill as its own item, the line art
// it lies beneath, and the history to undo and redo through, past the save.
TEST_F(PaintSessionTest, ADrawingOpensAgainAsItWasWithItsHistory) {
  auto session = fresh(8);
  auto& canvas = session->canvas();
  stroke(*session, 10, 10);
  canvas.setColour(0x80E53935);
  stroke(*session, 100, 150);
  canvas.addFill({std::make_shared<const widgets::RunMask>(
                      widgets::RunMask::fromBits(std::vector<std::uint8_t>(400, 1), 20, 10, 10)),
                  0xFFFDD835, 1.0});
  canvas.setMode(DrawingMode::Erase);
  stroke(*session, 15, 15);
  canvas.setMode(DrawingMode::Draw);
  stroke(*session, 200, 20);
  canvas.undo();
  ASSERT_EQ(finish(session->save()), Outcome::Saved);
  const widgets::CanvasHistory saved = canvas.history();
  const std::string picture = *stored(8)->imageText;

  DraftImageProvider::reset();  // as a new start of the app
  const std::optional<PaintOpener::Start> start = finish(PaintOpener::fromDraft(8));
  ASSERT_TRUE(start.has_value());
  EXPECT_TRUE(start->picture.draft);
  EXPECT_FALSE(start->picture.image) << "the drawing itself opens, not its picture";
  PaintSession& reopened = *start->session;
  EXPECT_EQ(reopened.id(), 8);
  EXPECT_EQ(reopened.canvas().history(), saved);
  EXPECT_EQ(reopened.canvas().items().size(), 2u) << "the erase grouped what came before it";
  EXPECT_FALSE(reopened.unsaved()) << "opened as saved";
  ASSERT_TRUE(reopened.lineArt());
  EXPECT_EQ(reopened.lineArt()->get_width(), 300);
  EXPECT_EQ(alphaAt(reopened.lineArt(), 150, 100), 255);
  EXPECT_EQ(alphaAt(reopened.lineArt(), 150, 20), 0);

  // An untouched drawing is not saved over; undo goes on past the save.
  EXPECT_EQ(finish(reopened.save()), Outcome::NothingNew);
  EXPECT_EQ(*stored(8)->imageText, picture);
  reopened.canvas().redo();
  EXPECT_TRUE(reopened.unsaved());
  for (int i = 0; i < 5; ++i) reopened.canvas().undo();
  EXPECT_TRUE(reopened.canvas().items().empty());
  EXPECT_FALSE(reopened.canvas().canUndo());
}

// What is stored beside a draft's picture and cannot be opened: the picture opens instead,
// with one line in the log; a draft of a picture alone opens as its picture without a word.
TEST_F(PaintSessionTest, AStoredDrawingThatCannotBeOpenedGivesWayToItsPicture) {
  auto session = fresh(9);
  stroke(*session, 10, 10);
  ASSERT_EQ(finish(session->save()), Outcome::Saved);
  const auto good = stored(9);
  auto newer = *good->drawing;
  newer[4] = crayonia::DrawingCodec::kVersion + 1;
  auto damaged = *good->drawing;
  damaged.resize(damaged.size() / 2);
  struct Case {
    const char* what;
    std::optional<crayonia::DraftImage::Bytes> drawing;
    std::optional<crayonia::DraftImage::Bytes> lineArt;
    const char* logged;  // part of the one log line; none when empty
  };
  const Case cases[] = {
      {"a drawing of a newer version", newer, good->lineArt, "newer than this program"},
      {"a damaged drawing", damaged, good->lineArt, "damaged"},
      {"a drawing without its line art", good->drawing, std::nullopt, "line art"},
      {"a line art that is no picture", good->drawing, crayonia::DraftImage::Bytes(9, 1),
       "line art"},
      {"a picture alone, as drafts were kept before", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READWRITE);
      file.exec("DELETE FROM draft_drawings; DELETE FROM draft_line_arts");
      if (c.drawing) {
        SQLite::Statement write(file, "INSERT INTO draft_drawings VALUES (9, ?)");
        write.bind(1, c.drawing->data(), int(c.drawing->size()));
        write.exec();
      }
      if (c.lineArt) {
        SQLite::Statement write(file, "INSERT INTO draft_line_arts VALUES (9, ?)");
        write.bind(1, c.lineArt->data(), int(c.lineArt->size()));
        write.exec();
      }
    }
    std::vector<std::string> logged;
    devlog::ScopedSink sink(
        [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
    const auto start = finish(PaintOpener::fromDraft(9));
    ASSERT_TRUE(start.has_value());
    EXPECT_TRUE(start->session->canvas().items().empty());
    ASSERT_TRUE(start->picture.image) << "the stored picture";
    EXPECT_EQ(start->picture.image->get_width(), 300);
    EXPECT_TRUE(start->picture.draft);
    if (*c.logged) {
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_EQ(logged[0].rfind("Error: PaintOpener: openDraft - error: draft 9: ", 0), 0u)
          << logged[0];
      EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    } else {
      EXPECT_TRUE(logged.empty());
    }
  }
  EXPECT_FALSE(finish(PaintOpener::fromDraft(10)).has_value()) << "no draft at all";
}

// A save runs to its end when nothing else holds the session any more; leaving waits for it
// and leaves only a screen that is still on top, and never after a failed save.
TEST_F(PaintSessionTest, ASaveOutlivesItsScreenAndLeavingFollowsItsOutcome) {
  auto& navigator = app.root().navigator();
  const auto screen = [&] {
    navigator.push([] { return std::make_unique<Gtk::Label>("paint"); }, "paint");
  };
  screen();
  ASSERT_EQ(navigator.depth(), 2u);
  {
    auto session = fresh(11);
    stroke(*session, 10, 10);
    async::spawn(session->saveAndLeave(false));
  }
  ASSERT_TRUE(runUntil([&] { return navigator.depth() == 1u; })) << "saved, then left";
  ASSERT_TRUE(stored(11).has_value());
  EXPECT_TRUE(stored(11)->drawing.has_value());

  // The user went on to another screen before the save ended: that one stays.
  screen();
  auto session = fresh(12);
  stroke(*session, 10, 10);
  bool saved = false;
  session->signalSaved().connect([&] { saved = true; });
  async::spawn(session->saveAndLeave(false));
  screen();
  ASSERT_TRUE(runUntil([&] { return saved; }));
  testing_support::drainPending();
  EXPECT_EQ(navigator.depth(), 3u);

  // A save that fails stays where it is, with the drawing unsaved.
  DraftImageProvider::reset();
  const std::string file = DraftImageProvider::databasePath();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  std::filesystem::create_directories(file);
  stroke(*session, 50, 50);
  clearSnackBars();
  std::vector<std::string> logged;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
  async::spawn(session->saveAndLeave(false));
  ASSERT_TRUE(runUntil([&] { return !logged.empty(); }));
  EXPECT_EQ(logged[0].rfind("Error: PaintSession: saveImageToDraft - error: ", 0), 0u);
  testing_support::drainPending();
  EXPECT_EQ(navigator.depth(), 3u);
  EXPECT_TRUE(session->unsaved());
  EXPECT_EQ(snackBar(), "Save changes failed. Please try again!");
  std::filesystem::remove(file);
  DraftImageProvider::reset();
}

}  // namespace
