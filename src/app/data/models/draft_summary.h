#pragma once

#include "db/connection.h"

#include <cstdint>
#include <optional>
#include <string>

namespace crayonia {

// A draft as the drafts screen lists it: its id and times, without its picture, which a tile
// reads only when it shows.
struct DraftSummary {
  // From a row with the columns id, createTime and updateTime, as DraftImage::fromMap reads
  // them. Throws DraftRecordError only when `id` is not an integer.
  static DraftSummary fromMap(const db::Row& row);

  // The time of the latest save: the update time, or the creation time before the first save
  // over it. Empty when neither is stored.
  std::string savedTime() const;
  // Differs for every save of a draft, and for a draft stored anew under an id used before
  // (its creation time differs), so a picture kept under it is never one of another save.
  std::string version() const;

  std::int64_t id = 0;
  std::optional<std::string> createTime;
  std::optional<std::string> updateTime;
  // Empty for a row as the app stores it; otherwise what was wrong with it.
  std::string problem;

  bool operator==(const DraftSummary&) const = default;
};

}  // namespace crayonia
