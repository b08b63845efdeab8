// One open SQLite connection: prepared statements with bound parameters, rows read as maps
// from column name to value. A connection belongs to the one thread that uses it at a time
// (see Database, which keeps it on its worker lane).
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace db {

struct Blob {
  std::vector<std::uint8_t> bytes;
  bool operator==(const Blob&) const = default;
};

// A value of a column or parameter: NULL, integer, real, text or blob.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;
using Parameters = std::vector<Value>;
using Row = std::map<std::string, Value, std::less<>>;
using Rows = std::vector<Row>;

// Parameters that take large texts over rather than copying them, as a braced list would.
template <typename... Values>
Parameters parametersOf(Values&&... values) {
  Parameters parameters;
  parameters.reserve(sizeof...(values));
  (parameters.emplace_back(std::forward<Values>(values)), ...);
  return parameters;
}

class Connection {
 public:
  // Opens `path` for reading and writing, creating the file if it is missing. Commits go to a
  // write-ahead log that is synced before a commit returns, so a commit survives the process
  // being killed at any later moment. Throws SQLite::Exception.
  explicit Connection(const std::string& path);

  // Runs one statement with `parameters` bound to its ?s (or ?NNN) in order; statement text
  // never carries values. query() hands back the rows it yields (also from RETURNING).
  Rows query(const std::string& sql, const Parameters& parameters = {});
  // The same, handing each row to `visit` as it is read rather than keeping them all.
  void forEachRow(const std::string& sql, const Parameters& parameters,
                  const std::function<void(Row&&)>& visit);
  // The number of rows the statement changed.
  int execute(const std::string& sql, const Parameters& parameters = {});
  // The key of the row the statement inserted.
  std::int64_t insert(const std::string& sql, const Parameters& parameters = {});

  // Runs `body` inside one write transaction; a failure rolls everything back.
  template <typename F>
  auto transaction(F&& body) -> decltype(body()) {
    SQLite::Transaction transaction(sqlite_, SQLite::TransactionBehavior::IMMEDIATE);
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      transaction.commit();
    } else {
      auto result = body();
      transaction.commit();
      return result;
    }
  }

  // The schema version kept in the file (PRAGMA user_version); 0 in a new file.
  int version();
  void setVersion(int version);

 private:
  SQLite::Database sqlite_;
};

}  // namespace db
