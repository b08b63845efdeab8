#pragma once

#include "db/connection.h"

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace crayonia {

// A stored row that cannot be a draft at all.
class DraftRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One saved drawing.
class DraftImage {
 public:
  using Bytes = std::vector<std::uint8_t>;

  explicit DraftImage(std::int64_t id, std::optional<Bytes> image = std::nullopt,
                      std::optional<std::string> createTime = std::nullopt,
                      std::optional<std::string> updateTime = std::nullopt);

  // A record from a row with the columns id, image, createTime and updateTime; the image's
  // text is turned into bytes here, so call it off the UI thread. Throws DraftRecordError only
  // when `id` is not an integer. A value of the wrong kind does not fail: it is left absent
  // and `problem` says what was wrong.
  static DraftImage fromMap(const db::Row& row);

  // Local time as drafts keep it, "2024-03-05 14:07:09.123": milliseconds, and three more
  // digits when the microseconds are not zero.
  static std::string timeText(const Glib::DateTime& time);
  static std::string currentTimeText();

  std::int64_t id;
  // The PNG file. Absent when none is stored or the stored one cannot be read (see
  // `problem`): such a draft is shown as a broken picture and can still be deleted.
  std::optional<Bytes> image;
  std::optional<std::string> createTime;
  // Empty text until the draft is saved over, then the time of the latest save.
  std::optional<std::string> updateTime;
  // Empty for a row as the app stores it; otherwise what was wrong with it.
  std::string problem;

  bool operator==(const DraftImage&) const = default;
};

}  // namespace crayonia
