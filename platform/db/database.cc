/*
 * Opens the database file on first use and brings its schema to the wanted version before a job
 * sees the connection. connection() caches what open() returns; if open() throws, nothing is
 * cached and the next call starts over. fail() turns SQLite errors into DatabaseError and drops
 * the connection after those that suggest the file or handle is unusable.
 */
#include "db/database.h"

#include <glib.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>

namespace db {

Database::Database(std::string path, int version, CreateStep create, UpgradeStep upgrade)
    : path_(std::move(path)),
      version_(version),
      create_(std::move(create)),
      upgrade_(std::move(upgrade)) {}

Database::~Database() = default;

Connection& Database::connection() {
  if (!connection_) connection_ = open();
  return *connection_;
}

std::unique_ptr<Connection> Database::open() {
  const std::filesystem::path file(path_);
  const std::string directory = file.parent_path().string();
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
    throw DatabaseError(path_ + ": cannot make the directory " + directory + ": " +
                        g_strerror(errno));
  }
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) {
    throw DatabaseError(path_ + ": a directory is in the database file's place");
  }
  auto connection = std::make_unique<Connection>(path_);
  const int found = connection->version();
  if (found == 0) {
    // The version is written in the same transaction as the tables, so an exception from create_
    // leaves the file at version 0 and the step runs again at the next open.
    connection->transaction([&] {
      // Another process may have made the tables since the version was read.
      if (connection->version() != 0) return;
      create_(*connection, version_);
      connection->setVersion(version_);
    });
  } else if (found < version_ && upgrade_) {
    connection->transaction([&] {
      // Another process may have upgraded it since the version was read.
      const int now = connection->version();
      if (now >= version_) return;
      upgrade_(*connection, now, version_);
      connection->setVersion(version_);
    });
  } else if (found != version_) {
    throw DatabaseError(path_ + ": has schema version " + std::to_string(found) +
                        ", which this program cannot use (it knows version " +
                        std::to_string(version_) + ")");
  }
  return connection;
}

void Database::fail(const SQLite::Exception& failure) {
  // The low byte of an extended code is its primary code: 1034 & 0xff gives 10, SQLITE_IOERR.
  // Negative codes become -1.
  const int code = failure.getErrorCode() < 0 ? -1 : failure.getErrorCode() & 0xff;
  if (code == SQLITE_IOERR || code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
      code == SQLITE_CANTOPEN) {
    connection_.reset();
  }
  throw DatabaseError(path_ + ": " + failure.what(), code);
}

}  // namespace db
