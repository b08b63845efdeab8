// A database file on its own worker lane: every job runs off the UI thread, one at a time, in
// the order the jobs were started, on one connection; the awaiting coroutine resumes on the
// main loop.
//
// The file is opened by the first job that needs it. A file without a schema version gets
// the creation step and the version in one transaction; a file of an earlier version gets the
// upgrade step and the version in one transaction, so it is upgraded whole or not at all. When
// opening fails the job fails with a DatabaseError and the next job tries again; the file itself is
// never replaced.
#pragma once

#include "async/serial_worker.h"
#include "db/connection.h"
#include "db/database_error.h"

#include <SQLiteCpp/Exception.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace db {

// Makes the tables of a new database of `version`.
using CreateStep = std::function<void(Connection&, int version)>;
// Brings the tables of a database of version `from` to version `to`.
using UpgradeStep = std::function<void(Connection&, int from, int to)>;

class Database {
 public:
  // Without an upgrade step, a file of an earlier version cannot be used.
  Database(std::string path, int version, CreateStep create, UpgradeStep upgrade = {});
  // Waits for the jobs already started.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // `auto rows = co_await database.run([](db::Connection& c) { return c.query(...); });`
  // A failure of SQLite reaches the awaiting coroutine as a DatabaseError naming the file.
  template <typename F>
  auto run(F job) {
    using Result = std::invoke_result_t<F&, Connection&>;
    return lane_.run([this, job = std::move(job)]() mutable -> Result {
      try {
        return job(connection());
      } catch (const SQLite::Exception& failure) {
        fail(failure);
      }
    });
  }

  const std::string& path() const { return path_; }

 private:
  // The open connection, opening the file first when needed. Lane only.
  Connection& connection();
  std::unique_ptr<Connection> open();
  // Throws the failure as a DatabaseError; a connection that may be broken is closed so that
  // the next job opens the file afresh.
  [[noreturn]] void fail(const SQLite::Exception& failure);

  const std::string path_;
  const int version_;
  const CreateStep create_;
  const UpgradeStep upgrade_;
  std::unique_ptr<Connection> connection_;  // lane only
  async::SerialWorker lane_;                // last: its end waits for the jobs using the above
};

}  // namespace db
