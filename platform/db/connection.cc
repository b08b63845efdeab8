#include "db/connection.h"

#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>
#include <charconv>

namespace db {
namespace {

// Another instance of the application may be writing the same file.
constexpr int kBusyTimeoutMs = 5000;

// Text and blob parameters are bound without a copy: `parameters` outlives the statement.
void bindAll(SQLite::Statement& statement, const Parameters& parameters) {
  int index = 1;
  for (const Value& value : parameters) {
    std::visit(
        [&](const auto& held) {
          using T = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            statement.bind(index);
          } else if constexpr (std::is_same_v<T, std::string>) {
            statement.bindNoCopy(index, held);
          } else if constexpr (std::is_same_v<T, Blob>) {
            statement.bindNoCopy(index, held.bytes.data(), static_cast<int>(held.bytes.size()));
          } else {
            statement.bind(index, held);
          }
        },
        value);
    ++index;
  }
}

Value valueOf(const SQLite::Column& column) {
  switch (column.getType()) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(column.getInt64());
    case SQLITE_FLOAT:
      return column.getDouble();
    case SQLITE_TEXT:
      return column.getString();
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(column.getBlob());
      return Blob{std::vector<std::uint8_t>(bytes, bytes + column.getBytes())};
    }
    default:
      return nullptr;
  }
}

}  // namespace

Connection::Connection(const std::string& path)
    : sqlite_(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs) {
  // The first statement that reads the file: a file that is not a database fails here.
  sqlite_.exec("PRAGMA journal_mode = WAL");
  sqlite_.exec("PRAGMA synchronous = FULL");
}

Rows Connection::query(const std::string& sql, const Parameters& parameters) {
  Rows rows;
  forEachRow(sql, parameters, [&rows](Row&& row) { rows.push_back(std::move(row)); });
  return rows;
}

void Connection::forEachRow(const std::string& sql, const Parameters& parameters,
                            const std::function<void(Row&&)>& visit) {
  SQLite::Statement statement(sqlite_, sql);
  bindAll(statement, parameters);
  while (statement.executeStep()) {
    Row row;
    for (int i = 0; i < statement.getColumnCount(); ++i) {
      row.emplace(statement.getColumnName(i), valueOf(statement.getColumn(i)));
    }
    visit(std::move(row));
  }
}

int Connection::execute(const std::string& sql, const Parameters& parameters) {
  SQLite::Statement statement(sqlite_, sql);
  bindAll(statement, parameters);
  return statement.exec();
}

std::int64_t Connection::insert(const std::string& sql, const Parameters& parameters) {
  execute(sql, parameters);
  return sqlite_.getLastInsertRowid();
}

int Connection::version() {
  SQLite::Statement statement(sqlite_, "PRAGMA user_version");
  statement.executeStep();
  return statement.getColumn(0).getInt();
}

void Connection::setVersion(int version) {
  // A pragma takes no bound parameters; the number is the program's own constant, written
  // the same way in every locale.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, version).ptr;
  sqlite_.exec("PRAGMA user_version = " + std::string(digits, end));
}

}  // namespace db
