// Where an application keeps its database files.
#pragma once

#include <string>

namespace db {

// "<XDG data dir>/<applicationId>/databases"; made with mode 0700 when a database opens.
std::string defaultDatabasesDirectory(const std::string& applicationId);

}  // namespace db
