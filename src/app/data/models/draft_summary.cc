/*
 * Reads a list entry through DraftImage::fromMap, so both records follow the same rules. A row
 * without an image column passes there without a problem and without any decoding.
 */
#include "draft_summary.h"

#include "app/data/models/draft_image.h"

namespace crayonia {

DraftSummary DraftSummary::fromMap(const db::Row& row) {
  DraftImage read = DraftImage::fromMap(row);
  return {.id = read.id,
          .createTime = std::move(read.createTime),
          .updateTime = std::move(read.updateTime),
          .problem = std::move(read.problem)};
}

std::string DraftSummary::savedTime() const {
  if (updateTime && !updateTime->empty()) return *updateTime;
  return createTime.value_or("");
}

std::string DraftSummary::version() const {
  // A time text never holds a line break.
  return createTime.value_or("-") + '\n' + updateTime.value_or("-");
}

}  // namespace crayonia
