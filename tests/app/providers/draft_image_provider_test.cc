/*
 * The draft store is exercised here through its own asynchronous operations on a real database
 * file, with finish() taking a result or failureOf() taking the text of a failure. Where a test
 * needs a state the provider does not write, such as a broken row or an earlier table layout, it
 * opens the same file directly with SQLite and closes it before the provider goes on. The fixture
 * removes the store before and after each test and records the changes the provider announces.
 * Pictures carry a numeric mark, so a test can tell which save a stored picture came from.
 */
#include "app/providers/draft_image_provider.h"
#include "app/helper/image_helper.h"
#include "draft_store_files.h"
#include "finish.h"
#include "log/developer_log.h"
#include "main_loop.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sigc++/connection.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <vector>

namespace {

using crayonia::DraftChange;
using crayonia::DraftImage;
using crayonia::DraftImageProvider;
using testing_support::failureOf;
using testing_support::finish;
using testing_support::markedPicture;
using testing_support::markOf;
namespace fs = std::filesystem;

// Asks for the provider on each call instead of holding a reference, so a test can call
// DraftImageProvider::reset() and simply go on using store().
DraftImageProvider& store() {
  return DraftImageProvider::db();
}

// A draft as the paint screen hands it over: no creation time.
DraftImage drawing(std::int64_t id, unsigned mark, const std::string& updateTime = "later") {
  return DraftImage(id, markedPicture(mark), std::nullopt, updateTime);
}

// Keeps the order of the list, so comparing the result checks the sorting as well as which drafts
// are there.
std::vector<std::int64_t> idsOf(const std::vector<DraftImage>& drafts) {
  std::vector<std::int64_t> ids;
  for (const DraftImage& draft : drafts) ids.push_back(draft.id);
  return ids;
}

// The member initialisers run before SetUp(), so the listener is connected before the store is
// removed. Tests therefore count changes from their own first write.
class DraftImageProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::removeDraftStore(); }
  void TearDown() override {
    // The handler captures this fixture, and a sigc::connection does not disconnect when it is
    // destroyed. Without this call, a later change could write into a vector that is gone.
    listening.disconnect();
    testing_support::removeDraftStore();
  }

  // Declared before the connection, so the vector exists by the time the handler can be called.
  std::vector<DraftChange> changes;
  sigc::connection listening = store().signalChanged().connect(
      [this](const DraftChange& change) { changes.push_back(change); });
};

// The id decides between creating and replacing. The first save sets a creation time and drops the
// update time it was handed; the second keeps the creation time and stores its own update time.
TEST_F(DraftImageProviderTest, TheFirstSaveCreatesTheDraftAndLaterSavesReplaceItsPicture) {
  const DraftImage first =
      finish(store().insertOrUpdate(drawing(42, 1, "2024-05-01 10:00:00.000")));
  ASSERT_TRUE(first.createTime.has_value());
  // The fraction may have three digits or six: the optional group accepts microseconds after the
  // milliseconds.
  EXPECT_TRUE(std::regex_match(*first.createTime,
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?)")))
      << *first.createTime;
  EXPECT_EQ(first.updateTime, "") << "a new draft has not been saved over";

  const DraftImage second =
      finish(store().insertOrUpdate(drawing(42, 2, "2024-05-01 11:30:00.250")));
  EXPECT_EQ(second.createTime, first.createTime);
  EXPECT_EQ(second.updateTime, "2024-05-01 11:30:00.250");

  const std::vector<DraftImage> drafts = finish(store().getAllDraftImages());
  // Two saves under id 42 leave one row, and it must hold the second picture, mark 2.
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].id, 42);
  ASSERT_TRUE(drafts[0].image.has_value());
  EXPECT_EQ(markOf(*drafts[0].image), 2u);
  EXPECT_EQ(drafts[0].createTime, first.createTime);
  EXPECT_EQ(drafts[0].updateTime, "2024-05-01 11:30:00.250");
  EXPECT_EQ(drafts[0].problem, "");

  // A creation and a replacement are both announced, as one change each. The second has the kind
  // Written, the same as for a save and not a kind of its own.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].id, 42);
  EXPECT_EQ(changes[1].kind, DraftChange::Kind::Written);
}

TEST_F(DraftImageProviderTest, ListingAndDeletingWhatIsNotThere) {
  EXPECT_TRUE(finish(store().getAllDraftImages()).empty());
  finish(store().insertOrUpdate(drawing(1, 1)));

  // Deleting an id that has no row completes normally. It is neither a failure nor a change to
  // announce.
  finish(store().deleteDraftImage(99));
  EXPECT_EQ(idsOf(finish(store().getAllDraftImages())), std::vector<std::int64_t>{1});
  EXPECT_EQ(changes.size(), 1u) << "deleting nothing changes nothing";

  finish(store().deleteDraftImage(1));
  EXPECT_TRUE(finish(store().getAllDraftImages()).empty());
  // Entry 0 is the save of draft 1 and entry 1 its deletion; the attempt on 99 left no entry
  // between them.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].kind, DraftChange::Kind::Deleted);
}

// The saves run 10, 30, 20 and then 10 again. Read from the latest backwards, with each id counted
// once, that gives 10, 20, 30. Saving over a draft therefore moves it to the front.
TEST_F(DraftImageProviderTest, TheMostRecentlySavedComeFirstAndSurviveARestart) {
  for (std::int64_t id : {10, 30, 20}) finish(store().insertOrUpdate(drawing(id, 7)));
  finish(store().insertOrUpdate(drawing(10, 8)));
  EXPECT_EQ(idsOf(finish(store().getAllDraftImages())), (std::vector<std::int64_t>{10, 20, 30}));

  // The file exists now: opening it again must not make the table again (which would fail).
  DraftImageProvider::reset();
  const std::vector<DraftImage> reopened = finish(store().getAllDraftImages());
  EXPECT_EQ(idsOf(reopened), (std::vector<std::int64_t>{10, 20, 30}));
  // Mark 8 shows that the reopened file holds the second picture of draft 10, not the first one
  // with mark 7.
  EXPECT_EQ(markOf(*reopened[0].image), 8u);
}

TEST_F(DraftImageProviderTest, TwoSavesOfTheSameNewDraftAtOnceBothSucceed) {
  std::vector<std::string> failures;
  int finished = 0;
  for (unsigned mark : {1u, 2u}) {
    // The lambda captures nothing and takes what it needs as parameters. Parameters are kept in
    // the coroutine's frame, whereas captures would live in the lambda object, which is gone once
    // this statement ends. The two references stay valid because the test waits for both tasks
    // before it returns.
    async::spawn(
        [](unsigned mark, std::vector<std::string>& failures, int& finished) -> async::Task<void> {
          try {
            co_await store().insertOrUpdate(drawing(7, mark, "save " + std::to_string(mark)));
          } catch (const std::exception& failure) {
            failures.push_back(failure.what());
          }
          // Counted after a failure too, so the wait below ends and the test can report the
          // failure's text.
          ++finished;
        }(mark, failures, finished));
  }
  ASSERT_TRUE(testing_support::runUntil([&] { return finished == 2; }));
  // The message is evaluated only if the expectation fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(failures.empty()) << failures.front();

  const std::vector<DraftImage> drafts = finish(store().getAllDraftImages());
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_TRUE(drafts[0].createTime.has_value());
  // A save that creates a draft leaves its update time empty, so finding "save 2" here proves that
  // the second save saw the first one's row.
  EXPECT_EQ(drafts[0].updateTime, "save 2") << "the second save updated the first one's draft";
  EXPECT_EQ(markOf(*drafts[0].image), 2u);
}

// One bad row must not spoil the listing: all five rows come back, and the three unreadable ones
// carry a problem text in place of a picture.
TEST_F(DraftImageProviderTest, ABrokenRowIsListedWithoutItsPictureLoggedOnceAndCanBeDeleted) {
  finish(store().insertOrUpdate(drawing(1, 1)));
  finish(store().insertOrUpdate(drawing(2, 2)));
  {
    // Rows the app would never write, put there by something else.
    SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(file,
                             "INSERT INTO draft_images (id, image, createTime) VALUES (?, ?, ?)");
    // A statement that has run must be reset before it takes new values. Resetting keeps the old
    // bindings, so all three parameters are bound again for each row.
    const auto add = [&insert](std::int64_t id, const std::function<void()>& bindImage) {
      insert.reset();
      insert.bind(1, id);
      bindImage();
      insert.bind(3, "2024-01-01 00:00:00.000");
      insert.exec();
    };
    add(3, [&] { insert.bind(2, "not a picture"); });
    // The overload with a length binds a blob, and a TEXT column stores a blob unchanged. This row
    // is thus wrong by its type, while 3 and 5 are text with unusable content.
    add(4, [&] { insert.bind(2, "\x89PNG", 4); });  // a blob
    add(5, [&] { insert.bind(2, "[1,2,3]"); });
  }

  std::vector<std::string> lines;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { lines.push_back(devlog::format(record)); });
  const std::vector<DraftImage> drafts = finish(store().getAllDraftImages());
  ASSERT_EQ(drafts.size(), 5u);
  for (const DraftImage& draft : drafts) {
    // Drafts 1 and 2 were saved through the provider; 3, 4 and 5 were planted.
    const bool good = draft.id <= 2;
    EXPECT_EQ(draft.image.has_value(), good) << draft.id;
    EXPECT_EQ(draft.problem.empty(), good) << draft.id;
  }
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.starts_with("Error: DraftImageProvider: getAllDraftImages - error: draft "))
        << line;
  }

  // The second listing meets the same three broken rows, yet the count stays at 3, so the provider
  // must remember which ones it has reported.
  finish(store().getAllDraftImages());
  EXPECT_EQ(lines.size(), 3u) << "each broken row is logged once";

  // Deletion needs only the id, not a readable picture. Drafts 1, 2, 3 and 5 remain.
  finish(store().deleteDraftImage(4));
  EXPECT_EQ(finish(store().getAllDraftImages()).size(), 4u);
}

// The drafts screen lists drafts without reading their pictures, then reads one at a time.
TEST_F(DraftImageProviderTest, SummariesComeInTheListsOrderAndAPictureIsReadAlone) {
  for (std::int64_t id : {10, 30, 20}) finish(store().insertOrUpdate(drawing(id, unsigned(id))));
  finish(store().insertOrUpdate(drawing(10, 11, "again")));
  {
    // Row 40 has a blob for its picture and another for its creation time, so both the summary and
    // the reading of the picture have something to report. It is given no saveOrder and is
    // expected last in the list.
    SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(file,
                             "INSERT INTO draft_images (id, image, createTime) VALUES (?, ?, ?)");
    insert.bind(1, std::int64_t{40});
    insert.bind(2, "\x89PNG", 4);  // a blob
    insert.bind(3, "\x01", 1);     // a blob, not text
    insert.exec();
  }

  const std::vector<DraftImage> full = finish(store().getAllDraftImages());
  const std::vector<crayonia::DraftSummary> summaries = finish(store().getDraftSummaries());
  // The two listings are compared entry by entry, so a difference in their order fails as surely
  // as a difference in their values.
  ASSERT_EQ(summaries.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    EXPECT_EQ(summaries[i].id, full[i].id);
    EXPECT_EQ(summaries[i].createTime, full[i].createTime);
    EXPECT_EQ(summaries[i].updateTime, full[i].updateTime);
  }
  EXPECT_EQ(summaries[0].id, 10);
  // savedTime() gives the update time if there is one, otherwise the creation time. Draft 10 was
  // saved over and shows "again"; draft 20 was saved once and shows when it was made.
  EXPECT_EQ(summaries[0].savedTime(), "again");
  EXPECT_EQ(summaries[1].savedTime(), *summaries[1].createTime) << "never saved over";
  EXPECT_NE(summaries.back().problem.find("createTime is not text"), std::string::npos);

  EXPECT_EQ(markOf(crayonia::ImageHelper::getImageBinary(finish(store().getDraftImageText(10)))),
            11u);
  // A row without a usable picture and a missing row fail with different texts, so a caller can
  // tell 40 from 99.
  EXPECT_NE(failureOf(store().getDraftImageText(40)).find("draft 40 holds no picture"),
            std::string::npos);
  EXPECT_NE(failureOf(store().getDraftImageText(99)).find("no draft 99"), std::string::npos);
}

// Listing reads no row of the table, whose pictures lie before the columns it wants: a file
// made before the index existed gets it at its first listing.
TEST_F(DraftImageProviderTest, AListingIsAnsweredByAnIndexInNewAndEarlierFiles) {
  // Asks SQLite how it would run the listing, over a separate read-only connection. The query has
  // to match the provider's own for the answer to mean anything. Column 3 of each plan row is the
  // readable detail, and "COVERING INDEX" in it means that the index alone supplies the columns.
  const auto planOfTheListing = [] {
    SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READONLY);
    SQLite::Statement plan(file,
                           "EXPLAIN QUERY PLAN SELECT id, createTime, updateTime FROM draft_images "
                           "ORDER BY saveOrder DESC, id DESC");
    std::string text;
    while (plan.executeStep()) text += plan.getColumn(3).getString();
    return text;
  };
  finish(store().insertOrUpdate(drawing(1, 1)));
  EXPECT_NE(planOfTheListing().find("COVERING INDEX"), std::string::npos) << planOfTheListing();

  testing_support::removeDraftStore();
  const fs::path file = DraftImageProvider::databasePath();
  // SQLite creates a missing file but not a missing directory.
  fs::create_directories(file.parent_path());
  {
    SQLite::Database earlier(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The table as in a version 1 file, without the index. The row's picture is NULL, which a
    // listing of summaries does not mind.
    earlier.exec(
        "CREATE TABLE draft_images (id INTEGER PRIMARY KEY NOT NULL, image TEXT, createTime TEXT, "
        "updateTime TEXT, saveOrder INTEGER NOT NULL DEFAULT 0)");
    earlier.exec("INSERT INTO draft_images VALUES (5, NULL, 'then', '', 1)");
    earlier.exec("PRAGMA user_version = 1");
  }
  // Confirms that the file starts without the index; otherwise the last check could pass without
  // the provider having done anything.
  ASSERT_EQ(planOfTheListing().find("COVERING INDEX"), std::string::npos);
  const std::vector<crayonia::DraftSummary> listed = finish(store().getDraftSummaries());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].createTime, "then");
  EXPECT_NE(planOfTheListing().find("COVERING INDEX"), std::string::npos) << planOfTheListing();
}

// Places where the database cannot live, and how a user would put them right.
struct UnusablePlace {
  // make() is called with the database's path once the store has been removed, and puts the
  // obstacle there.
  const char* name;
  std::function<void(const fs::path& file)> make;
  const char* failure;  // a part of the failure's text
};

// Each place goes through the same round: set the obstacle, see a write and a read fail, clear it,
// and see a write and a read succeed. There is no reset() in between, so a failed opening must not
// be remembered as final.
TEST_F(DraftImageProviderTest, AnUnusablePlaceFailsClearlyKeepsTheFileAndIsTriedAgain) {
  const UnusablePlace places[] = {
      {"a directory in the file's place",
       [](const fs::path& file) { fs::create_directories(file); }, "a directory is in"},
      {"a file in the place of the application's directory",
       [](const fs::path& file) { std::ofstream(file.parent_path().parent_path()) << "x"; },
       "cannot make the directory"},
      {"a file that is not a database",
       [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         // 4096 bytes of 'x' lack the header that SQLite looks for, so the file is refused when it
         // is first read.
         std::ofstream(file) << std::string(4096, 'x');
       },
       "file is not a database"},
  };
  const fs::path file = DraftImageProvider::databasePath();
  for (const UnusablePlace& place : places) {
    SCOPED_TRACE(place.name);
    testing_support::removeDraftStore();
    place.make(file);
    std::error_code absent;
    // The size is taken only for a regular file, 4096 in the last case. In the other two it is 0,
    // which skips the comparison below.
    const auto before = fs::is_regular_file(file, absent) ? fs::file_size(file) : 0;

    const std::string failure = failureOf(store().insertOrUpdate(drawing(1, 1)));
    EXPECT_NE(failure.find(place.failure), std::string::npos) << failure;
    // The failure has to name the database as well as the cause, so that the text tells which file
    // is meant.
    EXPECT_NE(failure.find("draft-image-db"), std::string::npos) << failure;
    EXPECT_FALSE(failureOf(store().getAllDraftImages()).empty());
    if (before > 0) EXPECT_EQ(fs::file_size(file), before) << "the file is left as it was";

    // Put right while the app runs: the next operation opens the file.
    fs::remove_all(file.parent_path().parent_path());
    finish(store().insertOrUpdate(drawing(1, 1)));
    EXPECT_EQ(idsOf(finish(store().getAllDraftImages())), std::vector<std::int64_t>{1});
  }
}

// Holds the size of any file this process writes to `limit`, as a full disk would.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is lowered, because by default SIGXFSZ ends the
  // process. When ignored, a write past the limit fails with an error that SQLite can report. Only
  // the soft limit changes, so the destructor may raise it again without privileges.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = previous_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so the signal is still ignored for as long as the low limit
    // applies.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST_F(DraftImageProviderTest, AWriteThatDoesNotFitLosesNothingAndTheNextWriteWorks) {
  finish(store().insertOrUpdate(drawing(1, 1)));
  finish(store().insertOrUpdate(drawing(2, 2)));
  const fs::path file = DraftImageProvider::databasePath();
  // The limit applies to each file separately, so it is based on the largest file in the store's
  // directory. Everything already written stays within it, and 4096 bytes are left for growth.
  rlim_t largest = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    largest = std::max<rlim_t>(largest, entry.file_size());
  }

  const DraftImage large(1, markedPicture(9, 400, 400), std::nullopt, "too large");
  // Declared outside the block so that the limit is lifted before the text is checked or the store
  // is read again.
  std::string failure;
  {
    FileSizeLimit full(largest + 4096);
    failure = failureOf(store().insertOrUpdate(large));
  }
  EXPECT_NE(failure.find("draft-image-db"), std::string::npos) << failure;

  const std::vector<DraftImage> drafts = finish(store().getAllDraftImages());
  // Draft 2 was saved last, so it leads. Had the failed save kept its new place in the order,
  // draft 1 would be first.
  ASSERT_EQ(idsOf(drafts), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(markOf(*drafts[1].image), 1u) << "the earlier picture of draft 1 is intact";
  EXPECT_EQ(testing_support::draftStoreIntegrity(), "ok");

  // The very same save succeeds once there is room, and brings draft 1 to the front.
  finish(store().insertOrUpdate(large));
  EXPECT_EQ(markOf(*finish(store().getAllDraftImages()).front().image), 9u);
}

// The rows draft `id` has in the tables beside the pictures.
int rowsBeside(std::int64_t id) {
  SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READONLY);
  // ?1 appears in both subqueries, so a single binding serves the two. A draft kept with its
  // drawing and line art counts 2.
  SQLite::Statement count(file,
                          "SELECT (SELECT count(*) FROM draft_drawings WHERE id = ?1) + "
                          "(SELECT count(*) FROM draft_line_arts WHERE id = ?1)");
  count.bind(1, id);
  count.executeStep();
  return count.getColumn(0).getInt();
}

// Fills both parts with a repeated byte, so that a save is recognisable: drawn(7, 70) is 100 bytes
// of 7 and 50 bytes of 70.
crayonia::DraftDrawing drawn(std::uint8_t mark, std::uint8_t lineArt) {
  return {DraftImage::Bytes(100, mark), std::make_shared<const DraftImage::Bytes>(50, lineArt)};
}

// A save with a drawing writes the picture, the drawing and its line art together; a save of a
// picture alone, an update or a deletion takes the drawing away, so what opens again is never
// older than the picture.
TEST_F(DraftImageProviderTest, ADrawingIsKeptWithItsPictureAndGoesWithIt) {
  // An unknown id gives an empty result here, not a failure as with getDraftImageText().
  EXPECT_FALSE(finish(store().getDraftForPainting(1)).has_value());
  finish(store().insertOrUpdate(drawing(1, 1), drawn(7, 70)));
  finish(store().insertOrUpdate(drawing(2, 2)));
  auto one = finish(store().getDraftForPainting(1));
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(markOf(crayonia::ImageHelper::getImageBinary(*one->imageText)), 1u);
  EXPECT_EQ(one->drawing, DraftImage::Bytes(100, 7));
  EXPECT_EQ(one->lineArt, DraftImage::Bytes(50, 70));
  const auto two = finish(store().getDraftForPainting(2));
  ASSERT_TRUE(two.has_value());
  EXPECT_TRUE(two->imageText.has_value());
  EXPECT_FALSE(two->drawing.has_value()) << "a picture alone, as drafts were kept before";

  // The drawing changes while its line art has the same content as before. Both must be readable
  // afterwards.
  finish(store().insertOrUpdate(drawing(1, 3), drawn(8, 70)));
  one = finish(store().getDraftForPainting(1));
  EXPECT_EQ(one->drawing, DraftImage::Bytes(100, 8));
  EXPECT_EQ(one->lineArt, DraftImage::Bytes(50, 70));

  struct Removal {
    const char* what;
    std::function<void()> act;
  };
  // Every round saves the draft with a drawing first, so no case depends on what the one before it
  // left behind.
  const Removal removals[] = {
      {"a save of the picture alone", [] { finish(store().insertOrUpdate(drawing(1, 4))); }},
      {"an update of the picture", [] { finish(store().updateDraftImage(drawing(1, 5))); }},
      {"a deletion", [] { finish(store().deleteDraftImage(1)); }},
  };
  for (const Removal& removal : removals) {
    SCOPED_TRACE(removal.what);
    finish(store().insertOrUpdate(drawing(1, 6), drawn(9, 90)));
    ASSERT_EQ(rowsBeside(1), 2);
    removal.act();
    EXPECT_EQ(rowsBeside(1), 0);
    one = finish(store().getDraftForPainting(1));
    // After the deletion there is no draft at all; after the other two there is one, with a
    // picture but no drawing.
    if (one) EXPECT_FALSE(one->drawing.has_value());
  }
  EXPECT_EQ(testing_support::draftStoreIntegrity(), "ok");
}

// A file written before drawings were kept opens with its drafts as they were, upgraded once.
TEST_F(DraftImageProviderTest, AVersionOneFileIsUpgradedWithItsDraftsAsTheyWere) {
  const fs::path file = DraftImageProvider::databasePath();
  fs::create_directories(file.parent_path());
  // Kept as text so that the stored column can be compared character by character, which a decoded
  // picture would not allow.
  const std::string picture = crayonia::ImageHelper::getImageText(markedPicture(5));
  {
    SQLite::Database earlier(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    earlier.exec(
        "CREATE TABLE draft_images (id INTEGER PRIMARY KEY NOT NULL, image TEXT, createTime TEXT, "
        "updateTime TEXT, saveOrder INTEGER NOT NULL DEFAULT 0)");
    SQLite::Statement insert(earlier, "INSERT INTO draft_images VALUES (5, ?, 'then', '', 1)");
    insert.bind(1, picture);
    insert.exec();
    earlier.exec("PRAGMA user_version = 1");
  }
  const auto stored = finish(store().getDraftForPainting(5));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->imageText, picture) << "the picture's text is kept exactly";
  EXPECT_FALSE(stored->drawing.has_value());
  {
    SQLite::Database upgraded(file.string(), SQLite::OPEN_READONLY);
    // Opening the file through the provider moved its version from 1 to 2.
    EXPECT_EQ(upgraded.execAndGet("PRAGMA user_version").getInt(), 2);
  }
  // The upgraded file must also accept a drawing, and saving over the old draft must keep its
  // creation time, 'then'.
  finish(store().insertOrUpdate(drawing(5, 6), drawn(1, 2)));
  EXPECT_EQ(finish(store().getDraftForPainting(5))->drawing, DraftImage::Bytes(100, 1));
  EXPECT_EQ(finish(store().getAllDraftImages()).at(0).createTime, "then");
}

// Which pictures have a draft, for their tiles' marks.
TEST_F(DraftImageProviderTest, WhichDraftsThereAreIsReadOnceAndFollowsEveryWriteAndDeletion) {
  finish(store().insertOrUpdate(drawing(1, 1)));
  DraftImageProvider::reset();  // a new start, with draft 1 on disk
  int told = 0;
  // Connected after the reset, so that it listens to the provider that reads the ids anew.
  sigc::connection counting = store().signalIdsChanged().connect([&told] { ++told; });
  EXPECT_FALSE(store().hasDraft(1)) << "not known before the ids are read";
  // A save while they are read is not missed, whichever lands first.
  finish(store().insertOrUpdate(drawing(2, 2)));
  // The first notice tells that the ids are known. Both the draft from disk and the one just saved
  // must be among them.
  ASSERT_TRUE(testing_support::runUntil([&] { return told > 0; }));
  EXPECT_TRUE(store().hasDraft(1));
  EXPECT_TRUE(store().hasDraft(2));
  EXPECT_FALSE(store().hasDraft(3));
  const int before = told;
  finish(store().deleteDraftImage(1));
  EXPECT_FALSE(store().hasDraft(1));
  finish(store().insertOrUpdate(drawing(2, 3)));
  // The deletion of draft 1 adds one notice; saving over draft 2 leaves the set of ids as it was
  // and adds none.
  EXPECT_EQ(told, before + 1) << "only a change of which drafts there are is told";
  // The handler refers to a local variable, so it must go before the test returns.
  counting.disconnect();
}

}  // namespace
