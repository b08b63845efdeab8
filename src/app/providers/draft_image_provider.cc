#include "draft_image_provider.h"

#include "app/helper/image_helper.h"
#include "crayonia_config.h"
#include "db/databases_directory.h"
#include "log/developer_log.h"

#include <glib.h>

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

db::Value imageValue(const std::optional<DraftImage::Bytes>& image) {
  if (!image) return nullptr;
  return ImageHelper::getImageText(*image);
}

db::Value textValue(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return *text;
}

std::optional<std::string> textIn(const db::Row& row, const char* column) {
  const auto found = row.find(column);
  if (found == row.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
  return std::nullopt;
}

}  // namespace

DraftImageProvider::DraftImageProvider()
    : database_(std::make_unique<::db::Database>(databasePath(), kVersion, createDB)) {}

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
  store.database_ = std::make_unique<::db::Database>(databasePath(), kVersion, createDB);
  store.reported_.clear();
  store.saveIndexChecked_ = false;
}

void DraftImageProvider::createDB(::db::Connection& connection, int) {
  connection.execute(kCreateTable);
  connection.execute(kCreateSaveIndex);
}

void DraftImageProvider::changed(std::int64_t id, DraftChange::Kind kind) {
  reported_.erase(id);
  changed_.emit(DraftChange{id, kind});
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
    if (auto* text = std::get_if<std::string>(&image)) return std::move(*text);
    throw DraftRecordError("draft " + std::to_string(id) + " holds no picture text");
  });
}

void DraftImageProvider::reportProblems(std::int64_t id, const std::string& problem) {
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
        return connection.execute(kUpdate, ::db::parametersOf(draft.id, imageValue(draft.image),
                                                              textValue(draft.updateTime)));
      });
  if (count > 0) changed(id, DraftChange::Kind::Written);
  co_return count;
}

async::Task<DraftImage> DraftImageProvider::insertOrUpdate(DraftImage draft) {
  DraftImage stored =
      co_await database_->run([draft = std::move(draft)](::db::Connection& connection) mutable {
        const ::db::Rows rows =
            connection.query(kInsertOrUpdate, ::db::parametersOf(draft.id, imageValue(draft.image),
                                                                 DraftImage::currentTimeText(),
                                                                 textValue(draft.updateTime)));
        draft.createTime = textIn(rows.at(0), "createTime");
        draft.updateTime = textIn(rows.at(0), "updateTime");
        return std::move(draft);
      });
  changed(stored.id, DraftChange::Kind::Written);
  co_return stored;
}

async::Task<void> DraftImageProvider::deleteDraftImage(std::int64_t id) {
  const int count = co_await database_->run(
      [id](::db::Connection& connection) { return connection.execute(kDelete, {id}); });
  if (count > 0) changed(id, DraftChange::Kind::Deleted);
}

}  // namespace crayonia
