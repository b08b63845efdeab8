/*
 * Stores drafts in an SQLite database: one row for the picture and its times, and optional rows in
 * two more tables for the drawing and its line art, all under the same id. Each operation hands a
 * lambda to the database and awaits it; a write that touched a draft then goes through changed(),
 * which updates the cached ids and tells listeners. hasDraft() answers at once from that cache,
 * which readIds() fills after the first ask. reset() opens the database anew and raises
 * generation_, so an id read begun earlier discards its result.
 */
#include "draft_image_provider.h"

#include "app/helper/image_helper.h"
#include "async/spawn.h"
#include "crayonia_config.h"
#include "db/databases_directory.h"
#include "log/developer_log.h"

#include <glib.h>

#include <utility>

namespace crayonia {
namespace {

// saveOrder grows by one with every write, so the list is ordered by when drafts were saved
// even if the clock is set back; the time texts are only kept, never compared.
constexpr const char* kCreateTable =
    "CREATE TABLE draft_images ("
    "id INTEGER PRIMARY KEY NOT NULL, image TEXT, createTime TEXT, updateTime TEXT, "
    "saveOrder INTEGER NOT NULL DEFAULT 0)";
// Every column but the picture, in the order drafts are listed. A row keeps its picture, several
// megabytes, before the columns that come after it, so reading those from the table would read
// the whole file; the index answers the list and the next save order by itself.
constexpr const char* kCreateSaveIndex =
    "CREATE INDEX IF NOT EXISTS draft_images_by_save ON draft_images "
    "(saveOrder DESC, id DESC, createTime, updateTime)";
constexpr const char* kSelectAll =
    "SELECT id, image, createTime, updateTime FROM draft_images "
    "ORDER BY saveOrder DESC, id DESC";
constexpr const char* kSelectSummaries =
    "SELECT id, createTime, updateTime FROM draft_images ORDER BY saveOrder DESC, id DESC";
constexpr const char* kSelectImage = "SELECT image FROM draft_images WHERE id = ?1";
// The subquery numbers the save one above the highest so far: 1 in an empty table, 8 when the
// highest is 7.
constexpr const char* kInsert =
    "INSERT INTO draft_images (id, image, createTime, updateTime, saveOrder) "
    "VALUES (?1, ?2, ?3, ?4, (SELECT IFNULL(MAX(saveOrder), 0) + 1 FROM draft_images))";
constexpr const char* kUpdate =
    "UPDATE draft_images SET image = ?2, updateTime = ?3, "
    "saveOrder = (SELECT IFNULL(MAX(saveOrder), 0) + 1 FROM draft_images) WHERE id = ?1";
// One statement, so two saves of the same new id cannot both try to insert.
constexpr const char* kInsertOrUpdate =
    "INSERT INTO draft_images (id, image, createTime, updateTime, saveOrder) "
    "VALUES (?1, ?2, ?3, '', (SELECT IFNULL(MAX(saveOrder), 0) + 1 FROM draft_images)) "
    "ON CONFLICT (id) DO UPDATE SET "
    "image = excluded.image, updateTime = ?4, saveOrder = excluded.saveOrder "
    "RETURNING createTime, updateTime";
constexpr const char* kDelete = "DELETE FROM draft_images WHERE id = ?1";
// Version 2: what a paint screen opens again. The line art stays the same from save to save,
// so it has a row of its own that a save rewrites only when it differs.
constexpr const char* kCreateDrawings =
    "CREATE TABLE draft_drawings (id INTEGER PRIMARY KEY NOT NULL, drawing BLOB NOT NULL)";
constexpr const char* kCreateLineArts =
    "CREATE TABLE draft_line_arts (id INTEGER PRIMARY KEY NOT NULL, lineArt BLOB NOT NULL)";
constexpr const char* kWriteDrawing =
    "INSERT INTO draft_drawings (id, drawing) VALUES (?1, ?2) "
    "ON CONFLICT (id) DO UPDATE SET drawing = excluded.drawing";
// IS NOT compares like != but also treats null as a value; when the bytes are equal the WHERE
// skips the update and the row is not rewritten.
constexpr const char* kWriteLineArt =
    "INSERT INTO draft_line_arts (id, lineArt) VALUES (?1, ?2) "
    "ON CONFLICT (id) DO UPDATE SET lineArt = excluded.lineArt "
    "WHERE lineArt IS NOT excluded.lineArt";
constexpr const char* kDeleteDrawing = "DELETE FROM draft_drawings WHERE id = ?1";
constexpr const char* kDeleteLineArt = "DELETE FROM draft_line_arts WHERE id = ?1";
// The left joins keep a draft that has no drawing or line art: those columns come back null
// instead of the whole row going missing.
constexpr const char* kSelectForPainting =
    "SELECT d.image AS image, w.drawing AS drawing, l.lineArt AS lineArt FROM draft_images d "
    "LEFT JOIN draft_drawings w ON w.id = d.id LEFT JOIN draft_line_arts l ON l.id = d.id "
    "WHERE d.id = ?1";
constexpr const char* kSelectIds = "SELECT id FROM draft_images";

db::Value imageValue(const std::optional<DraftImage::Bytes>& image) {
  if (!image) return nullptr;
  return ImageHelper::getImageText(*image);
}

db::Value textValue(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return *text;
}

// Gives nothing when the column is absent, null or of another type, so callers need no separate
// checks.
std::optional<std::string> textIn(const db::Row& row, const char* column) {
  const auto found = row.find(column);
  if (found == row.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
  return std::nullopt;
}

// Moves the bytes out instead of copying them, so the row's blob must not be read again
// afterwards.
std::optional<DraftImage::Bytes> bytesIn(db::Row& row, const char* column) {
  const auto found = row.find(column);
  if (found == row.end()) return std::nullopt;
  if (auto* blob = std::get_if<db::Blob>(&found->second)) return std::move(blob->bytes);
  return std::nullopt;
}

}  // namespace

DraftImageProvider::DraftImageProvider()
    : database_(std::make_unique<::db::Database>(databasePath(), kVersion, createDB, upgradeDB)) {}

DraftImageProvider& DraftImageProvider::db() {
  static DraftImageProvider instance;
  return instance;
}

std::string DraftImageProvider::databasePath() {
  std::unique_ptr<gchar, decltype(&g_free)> path(
      g_build_filename(::db::defaultDatabasesDirectory(CRAYONIA_APP_ID).c_str(), kFileName,
                       nullptr),
      &g_free);
  return path.get();
}

void DraftImageProvider::reset() {
  DraftImageProvider& store = db();
  store.database_ = std::make_unique<::db::Database>(databasePath(), kVersion, createDB, upgradeDB);
  // What was cached or reported belongs to the database opened before, so all of it starts over.
  store.reported_.clear();
  store.saveIndexChecked_ = false;
  store.ids_.reset();
  store.readingIds_ = false;
  store.changedWhileReading_.clear();
  // Tells a readIds() still under way that its ids are stale; without it they would fill the new
  // cache.
  ++store.generation_;
}

void DraftImageProvider::createDB(::db::Connection& connection, int) {
  connection.execute(kCreateTable);
  connection.execute(kCreateSaveIndex);
  connection.execute(kCreateDrawings);
  connection.execute(kCreateLineArts);
}

// Version 1 kept the pictures alone; their rows stay as they are.
void DraftImageProvider::upgradeDB(::db::Connection& connection, int from, int) {
  // A file at version 2 already has both tables, and creating them again would fail.
  if (from < 2) {
    connection.execute(kCreateDrawings);
    connection.execute(kCreateLineArts);
  }
}

// Runs after a write has finished. With the ids known, it updates them and emits idsChanged_ only
// if the id came or went, so saving an existing draft again emits changed_ alone. During an id
// read it queues the change for readIds() to apply. With neither, nothing is kept, as a later read
// finds the write in the table.
void DraftImageProvider::changed(std::int64_t id, DraftChange::Kind kind) {
  reported_.erase(id);
  if (ids_) {
    const bool before = ids_->contains(id);
    noteId(id, kind);
    if (before != ids_->contains(id)) idsChanged_.emit();
  } else if (readingIds_) {
    changedWhileReading_.push_back({id, kind});
  }
  changed_.emit(DraftChange{id, kind});
}

// Needs `ids_` to hold a set already; both callers make sure of it.
void DraftImageProvider::noteId(std::int64_t id, DraftChange::Kind kind) {
  if (kind == DraftChange::Kind::Written) {
    ids_->insert(id);
  } else {
    ids_->erase(id);
  }
}

// False can also mean that the ids are not known yet. The first ask starts the read, readingIds_
// keeps further asks from starting another, and idsChanged_ tells listeners when to ask again.
bool DraftImageProvider::hasDraft(std::int64_t id) {
  if (!ids_ && !readingIds_) {
    readingIds_ = true;
    async::spawn(readIds(generation_));
  }
  return ids_ && ids_->contains(id);
}

// The store lives as long as the process; a failure leaves the ids unknown until the next ask.
async::Task<void> DraftImageProvider::readIds(unsigned generation) {
  DraftImageProvider& store = db();
  std::optional<std::vector<std::int64_t>> ids;
  try {
    ids = co_await store.getDraftIds();
  } catch (const std::exception& failure) {
    devlog::error(store, std::string("getDraftIds - error: ") + failure.what());
  }
  // After a reset() the flag and the queue belong to the new generation, so a late read leaves
  // without touching them.
  if (generation != store.generation_) co_return;
  store.readingIds_ = false;
  // Emptied even when the read failed; the next read will see those writes in the table itself.
  std::vector<DraftChange> since = std::exchange(store.changedWhileReading_, {});
  if (!ids) co_return;
  store.ids_.emplace(ids->begin(), ids->end());
  // A write finished during the read may or may not be in its result. Replaying in order settles
  // it either way, as adding or removing an id twice does no harm: ids 3 and 5 with a queued
  // delete of 5 leave 3.
  for (const DraftChange& change : since) store.noteId(change.id, change.kind);
  store.idsChanged_.emit();
}

async::Task<std::vector<DraftImage>> DraftImageProvider::getAllDraftImages() {
  std::vector<DraftImage> drafts = co_await database_->run([](::db::Connection& connection) {
    std::vector<DraftImage> read;
    connection.forEachRow(kSelectAll, {},
                          [&read](::db::Row&& row) { read.push_back(DraftImage::fromMap(row)); });
    return read;
  });
  for (const DraftImage& draft : drafts) reportProblems(draft.id, draft.problem);
  co_return drafts;
}

async::Task<std::vector<DraftSummary>> DraftImageProvider::getDraftSummaries() {
  std::vector<DraftSummary> drafts = co_await database_->run([this](::db::Connection& connection) {
    // A file made before the index existed gets it here, in one pass over the file, once.
    if (!saveIndexChecked_) {
      // IF NOT EXISTS makes this a no-op on a file that has the index, and the flag spares later
      // calls the statement.
      connection.execute(kCreateSaveIndex);
      saveIndexChecked_ = true;
    }
    std::vector<DraftSummary> read;
    connection.forEachRow(kSelectSummaries, {},
                          [&read](::db::Row&& row) { read.push_back(DraftSummary::fromMap(row)); });
    return read;
  });
  for (const DraftSummary& draft : drafts) reportProblems(draft.id, draft.problem);
  co_return drafts;
}

async::Task<std::string> DraftImageProvider::getDraftImageText(std::int64_t id) {
  co_return co_await database_->run([id](::db::Connection& connection) {
    ::db::Rows rows = connection.query(kSelectImage, {id});
    if (rows.empty()) throw DraftRecordError("there is no draft " + std::to_string(id));
    ::db::Value& image = rows.front().at("image");
    // The text can run to megabytes, so it is moved out of the row. A null picture falls through
    // to the exception below.
    if (auto* text = std::get_if<std::string>(&image)) return std::move(*text);
    throw DraftRecordError("draft " + std::to_string(id) + " holds no picture text");
  });
}

void DraftImageProvider::reportProblems(std::int64_t id, const std::string& problem) {
  // An empty problem returns before the insert, so only ids with a logged problem enter reported_;
  // each is logged once until changed() or reset() removes it.
  if (problem.empty() || !reported_.insert(id).second) return;
  devlog::error(*this, "getAllDraftImages - error: draft " + std::to_string(id) + ": " + problem);
}

async::Task<std::int64_t> DraftImageProvider::insertDraftImage(DraftImage draft) {
  const std::int64_t key =
      co_await database_->run([draft = std::move(draft)](::db::Connection& connection) {
        return connection.insert(
            kInsert, ::db::parametersOf(draft.id, imageValue(draft.image),
                                        textValue(draft.createTime), textValue(draft.updateTime)));
      });
  changed(key, DraftChange::Kind::Written);
  co_return key;
}

async::Task<int> DraftImageProvider::updateDraftImage(DraftImage draft) {
  const std::int64_t id = draft.id;
  const int count =
      co_await database_->run([draft = std::move(draft)](::db::Connection& connection) {
        ::db::Value image = imageValue(draft.image);
        // A drawing kept before would no longer be the picture's.
        return connection.transaction([&] {
          const int changed = connection.execute(
              kUpdate, ::db::parametersOf(draft.id, std::move(image), textValue(draft.updateTime)));
          connection.execute(kDeleteDrawing, {draft.id});
          connection.execute(kDeleteLineArt, {draft.id});
          return changed;
        });
      });
  // Zero rows means no draft has this id, and listeners hear nothing.
  if (count > 0) changed(id, DraftChange::Kind::Written);
  co_return count;
}

// Saves the draft under its id whether or not one is there, and returns it with the times the
// table now holds. A first save gets the current time as createTime and an empty updateTime; a
// later one keeps its createTime and takes draft.updateTime. Picture, drawing and line art are
// written in one transaction, so they stay in step.
async::Task<DraftImage> DraftImageProvider::insertOrUpdate(DraftImage draft,
                                                           std::optional<DraftDrawing> drawing) {
  DraftImage stored =
      co_await database_->run([draft = std::move(draft),
                               drawing = std::move(drawing)](::db::Connection& connection) mutable {
        // The picture is made into text before the write begins, so the file is held briefly.
        ::db::Value image = imageValue(draft.image);
        return connection.transaction([&] {
          const ::db::Rows rows =
              connection.query(kInsertOrUpdate, ::db::parametersOf(draft.id, std::move(image),
                                                                   DraftImage::currentTimeText(),
                                                                   textValue(draft.updateTime)));
          if (drawing) {
            connection.execute(
                kWriteDrawing,
                ::db::parametersOf(draft.id, ::db::Blob{std::move(drawing->drawing)}));
            // A drawing without line art leaves the line art of an earlier save in place.
            if (drawing->lineArt) {
              connection.execute(kWriteLineArt,
                                 ::db::parametersOf(draft.id, ::db::Blob{*drawing->lineArt}));
            }
          } else {
            connection.execute(kDeleteDrawing, {draft.id});
            connection.execute(kDeleteLineArt, {draft.id});
          }
          // Taken from RETURNING, because only the statement knows whether it inserted or updated.
          draft.createTime = textIn(rows.at(0), "createTime");
          draft.updateTime = textIn(rows.at(0), "updateTime");
          return std::move(draft);
        });
      });
  changed(stored.id, DraftChange::Kind::Written);
  co_return stored;
}

async::Task<std::optional<DraftForPainting>> DraftImageProvider::getDraftForPainting(
    std::int64_t id) {
  co_return co_await database_->run([id](::db::Connection& connection) {
    ::db::Rows rows = connection.query(kSelectForPainting, {id});
    // An unknown id gives an empty result here, while getDraftImageText() throws for it.
    if (rows.empty()) return std::optional<DraftForPainting>();
    ::db::Row& row = rows.front();
    return std::optional<DraftForPainting>(DraftForPainting{.id = id,
                                                            .imageText = textIn(row, "image"),
                                                            .drawing = bytesIn(row, "drawing"),
                                                            .lineArt = bytesIn(row, "lineArt")});
  });
}

async::Task<std::vector<std::int64_t>> DraftImageProvider::getDraftIds() {
  co_return co_await database_->run([](::db::Connection& connection) {
    std::vector<std::int64_t> ids;
    connection.forEachRow(kSelectIds, {}, [&ids](::db::Row&& row) {
      if (const auto* id = std::get_if<std::int64_t>(&row.at("id"))) ids.push_back(*id);
    });
    return ids;
  });
}

async::Task<void> DraftImageProvider::deleteDraftImage(std::int64_t id) {
  const int count = co_await database_->run([id](::db::Connection& connection) {
    return connection.transaction([&] {
      connection.execute(kDeleteDrawing, {id});
      connection.execute(kDeleteLineArt, {id});
      // This count is the lambda's result, so leftover drawing rows alone do not count as a
      // deleted draft.
      return connection.execute(kDelete, {id});
    });
  });
  if (count > 0) changed(id, DraftChange::Kind::Deleted);
}

}  // namespace crayonia
