/*
 * Pictures are loaded here from a real draft store, one request per draft summary, to check how
 * the loader limits, withdraws, caches and reports its reads. A request gives back a ticket that
 * keeps it wanted, and its outcome reaches a callback while runUntil() runs the main loop. A
 * finished picture is cached under the draft's version and the size asked for.
 */
#include "app/providers/draft_picture_loader.h"

#include "draft_store_files.h"
#include "finish.h"
#include "log/developer_log.h"
#include "main_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using crayonia::DraftImage;
using crayonia::DraftImageProvider;
using crayonia::DraftPictureLoader;
using crayonia::DraftPictureOutcome;
using crayonia::DraftPictureTicket;
using crayonia::DraftSummary;
using testing_support::finish;
using testing_support::runUntil;

// The mark of a picture decoded at its own size (see markedPicture).
unsigned markOf(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  // Reads the first pixel's red, green and blue as one 24-bit number: the bytes 1, 2 and 3 give
  // 66051.
  const guint8* pixel = picture->get_pixels();
  return (unsigned{pixel[0]} << 16) | (unsigned{pixel[1]} << 8) | pixel[2];
}

class DraftPictureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::removeDraftStore(); }
  void TearDown() override { testing_support::removeDraftStore(); }

  // Returns the summary read back from the store, because the store sets the times itself and the
  // loader tells versions apart by what the summary holds.
  DraftSummary save(std::int64_t id, unsigned mark) {
    finish(store.insertOrUpdate(DraftImage(id, testing_support::markedPicture(mark, 64, 48),
                                           std::nullopt, DraftImage::currentTimeText())));
    for (DraftSummary& draft : finish(store.getDraftSummaries())) {
      if (draft.id == id) return draft;
    }
    throw std::runtime_error("not saved");
  }

  DraftImageProvider& store = DraftImageProvider::db();
  // The saved pictures are 64 by 48 and fit within this size unscaled, so the marked pixel comes
  // through unchanged.
  const images::PictureSize size = images::PictureSize::within(64, 64);
};

TEST_F(DraftPictureLoaderTest, PicturesAreReadAFewAtATimeOnlyForThoseStillWanted) {
  // The cache has ample room: at four bytes a pixel a picture takes 12288 bytes, so the four that
  // get loaded need under 50000 of 1048576.
  auto loader = DraftPictureLoader::create(store, {.memoryBytes = 1 << 20, .atOnce = 2});
  std::vector<DraftSummary> drafts;
  for (std::int64_t id = 1; id <= 6; ++id) drafts.push_back(save(id, 100 + unsigned(id)));

  std::map<std::int64_t, DraftPictureOutcome> outcomes;
  std::vector<DraftPictureTicket> tickets;
  std::size_t mostRunning = 0;
  for (const DraftSummary& draft : drafts) {
    // The ticket is stored because dropping it would withdraw the request. The id is copied, so
    // each callback files its outcome under its own draft.
    tickets.push_back(loader->request(draft, size, [&, id = draft.id](DraftPictureOutcome outcome) {
      outcomes[id] = std::move(outcome);
      mostRunning = std::max(mostRunning, loader->running());
    }));
  }
  // Two of the six requests start at once, before the main loop runs, and four wait.
  EXPECT_EQ(loader->running(), 2u);
  EXPECT_EQ(loader->waiting(), 4u);
  // Index 3 is draft 4, which is still waiting. Cancelling a ticket and destroying one have the
  // same effect, so 4 waiting become 2.
  tickets[3].cancel();
  tickets.pop_back();  // draft 6's ticket goes
  EXPECT_EQ(loader->waiting(), 2u);

  // Waits for the reads to end as well as for the outcomes.
  ASSERT_TRUE(runUntil([&] { return outcomes.size() == 4 && loader->running() == 0; }));
  EXPECT_LE(mostRunning, 2u);
  for (std::int64_t id : {1, 2, 3, 5}) {
    ASSERT_TRUE(outcomes[id].picture) << id << ": " << outcomes[id].failure;
    EXPECT_EQ(markOf(outcomes[id].picture), 100 + unsigned(id));
    // The cache hands out the very same picture object, not a copy.
    EXPECT_EQ(loader->cached(drafts[std::size_t(id - 1)], size), outcomes[id].picture);
  }
  EXPECT_FALSE(outcomes.contains(4));
  EXPECT_FALSE(outcomes.contains(6));
  EXPECT_FALSE(loader->cached(drafts[3], size)) << "a withdrawn request reads nothing";
}

TEST_F(DraftPictureLoaderTest, ANewSaveIsANewPictureAndAPictureThatCannotBeReadIsLoggedOnce) {
  auto loader = DraftPictureLoader::create(store);
  const DraftSummary first = save(1, 7);
  // The ticket lives until the wait is over. If the wait gives up, the ticket goes before the
  // outcome it would write to, and an empty outcome is returned.
  auto load = [&](const DraftSummary& draft) {
    std::optional<DraftPictureOutcome> outcome;
    DraftPictureTicket ticket =
        loader->request(draft, size, [&](DraftPictureOutcome got) { outcome = std::move(got); });
    EXPECT_TRUE(runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(DraftPictureOutcome{});
  };
  EXPECT_EQ(markOf(load(first).picture), 7u);

  const DraftSummary second = save(1, 8);
  EXPECT_NE(second.version(), first.version());
  EXPECT_FALSE(loader->cached(second, size));
  EXPECT_EQ(markOf(load(second).picture), 8u);
  EXPECT_EQ(markOf(loader->cached(first, size)), 7u) << "kept under its own version";

  // Deleted and saved anew under the same id: a new creation time, so not the old picture.
  finish(store.deleteDraftImage(1));
  // Like the first save, this one creates the draft and so has an empty update time. Only the
  // creation time sets the two versions apart.
  const DraftSummary third = save(1, 9);
  EXPECT_EQ(markOf(load(third).picture), 9u);

  std::vector<std::string> lines;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { lines.push_back(devlog::format(record)); });
  // A summary made by hand for a draft that was not saved, as a list might still hold after a
  // deletion.
  const DraftSummary gone{.id = 5, .createTime = "x", .updateTime = "", .problem = {}};
  for (int i = 0; i < 2; ++i) {
    const DraftPictureOutcome outcome = load(gone);
    EXPECT_FALSE(outcome.picture);
    EXPECT_NE(outcome.failure.find("no draft 5"), std::string::npos) << outcome.failure;
  }
  // Both requests were told of the failure, but only the first was logged.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Error: DraftPictureLoader: loadDraftPicture - error: "))
      << lines[0];
  EXPECT_NE(lines[0].find("no draft 5"), std::string::npos) << lines[0];
}

}  // namespace
