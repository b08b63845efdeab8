#pragma once

#include "app/data/models/draft_image.h"
#include "app/data/models/draft_summary.h"
#include "async/task.h"
#include "db/database.h"

#include <sigc++/signal.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace crayonia {

// What a draft keeps beside its picture so that it can be gone on with: the drawing and its
// history (DrawingCodec's form), and the line art they lie beneath, a PNG file.
struct DraftDrawing {
  DraftImage::Bytes drawing;
  std::shared_ptr<const DraftImage::Bytes> lineArt;
};

// A stored draft as the paint screen opens it; each part absent when none is stored.
struct DraftForPainting {
  std::int64_t id = 0;
  std::optional<std::string> imageText;  // the picture's stored text
  std::optional<DraftImage::Bytes> drawing;
  std::optional<DraftImage::Bytes> lineArt;
};

struct DraftChange {
  enum class Kind { Written, Deleted };
  std::int64_t id;
  Kind kind;
};

// The drafts on this machine, in the database file "draft-image-db" of the application's
// databases directory. Every operation runs on the database's worker lane, in the order the
// operations start, and completes on the main loop; a failure (the file cannot be opened or
// written) completes the operation with a db::DatabaseError and the next operation tries the
// file again.
//
// Version 2 of the file keeps beside a draft's picture, in tables of their own, the drawing
// and the line art that its paint screen opens again; a file of version 1 is upgraded to it
// the first time it opens, its drafts as they were.
class DraftImageProvider {
 public:
  static constexpr int kVersion = 2;
  static constexpr const char* kFileName = "draft-image-db";

  // The one store of the process, made at its first use.
  static DraftImageProvider& db();

  // Every draft, the most recently saved first. A stored row the app would not have written
  // comes back with its picture absent and is logged once, rather than failing the list.
  async::Task<std::vector<DraftImage>> getAllDraftImages();
  // Every draft without its picture, in the same order: as quick however large the pictures
  // are. A stored row the app would not have written is listed with what was wrong with it.
  async::Task<std::vector<DraftSummary>> getDraftSummaries();
  // The stored text of draft `id`'s picture, read as it is (ImageHelper turns it into bytes).
  // Fails with DraftRecordError when there is no such draft or it holds no picture text.
  async::Task<std::string> getDraftImageText(std::int64_t id);
  // Adds `draft` with its four fields as given; fails when its id is stored already.
  async::Task<std::int64_t> insertDraftImage(DraftImage draft);
  // Replaces the picture and update time of the stored draft with `draft.id`; completes with
  // the number of drafts changed (0 or 1).
  async::Task<int> updateDraftImage(DraftImage draft);
  // Saves `draft` in one step. The first save of an id stores the current time as its
  // creation time and empty text as its update time; later saves replace the picture and the
  // update time and keep the creation time. With `drawing` the drawing is stored with the
  // picture in the same transaction; without, a drawing stored before is removed, so what
  // opens again is never older than the picture. Completes with the draft as stored.
  async::Task<DraftImage> insertOrUpdate(DraftImage draft,
                                         std::optional<DraftDrawing> drawing = std::nullopt);
  // Draft `id` with its drawing and line art, read as stored; nothing when there is no such
  // draft.
  async::Task<std::optional<DraftForPainting>> getDraftForPainting(std::int64_t id);
  // The ids of every draft, in no order.
  async::Task<std::vector<std::int64_t>> getDraftIds();
  // Removes the draft with `id`; no such draft is not an error.
  async::Task<void> deleteDraftImage(std::int64_t id);

  // Emitted on the main loop after a draft has been written or deleted.
  sigc::signal<void(const DraftChange&)>& signalChanged() { return changed_; }

  // Whether there is a draft `id`, as this process knows it: the ids are read at the first ask
  // (false until they have come) and follow this process's writes and deletions from then on.
  bool hasDraft(std::int64_t id);
  // Emitted on the main loop whenever hasDraft may answer otherwise.
  sigc::signal<void()>& signalIdsChanged() { return idsChanged_; }

  // "<databases directory>/draft-image-db"
  static std::string databasePath();

  // Waits for the work already started, closes the database and forgets what was reported,
  // as a new start of the application would. For tests.
  static void reset();

 private:
  DraftImageProvider();
  static void createDB(::db::Connection& connection, int version);
  static void upgradeDB(::db::Connection& connection, int from, int to);
  void changed(std::int64_t id, DraftChange::Kind kind);
  // Logs the problem of each broken row the first time it is listed.
  void reportProblems(std::int64_t id, const std::string& problem);

  static async::Task<void> readIds(unsigned generation);
  void noteId(std::int64_t id, DraftChange::Kind kind);

  std::unique_ptr<::db::Database> database_;
  sigc::signal<void(const DraftChange&)> changed_;
  sigc::signal<void()> idsChanged_;
  std::optional<std::set<std::int64_t>> ids_;
  bool readingIds_ = false;
  std::vector<DraftChange> changedWhileReading_;  // the read may not see them
  unsigned generation_ = 0;          // of the database; a reset leaves a read of ids going alone
  std::set<std::int64_t> reported_;  // drafts whose broken row has been logged
  bool saveIndexChecked_ = false;    // lane only
};

}  // namespace crayonia
