// A failure of a database: it could not be opened, or a statement failed.
#pragma once

#include <stdexcept>
#include <string>

namespace db {

class DatabaseError : public std::runtime_error {
 public:
  // `code` is SQLite's primary result code, or -1 when the failure did not come from SQLite.
  DatabaseError(const std::string& message, int code = -1)
      : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace db
