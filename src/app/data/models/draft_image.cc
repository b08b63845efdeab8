/*
 * Turns a database row into a draft and formats the times that drafts carry. fromMap insists on
 * the id alone; the readers of the image and the two times share one problems text, to which each
 * adds what it found wrong before returning nothing for its column. One bad value therefore costs
 * that value and not the whole draft.
 */
#include "draft_image.h"

#include "app/helper/image_helper.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace crayonia {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {137, 80, 78, 71, 13, 10, 26, 10};

void addProblem(std::string& problems, const std::string& problem) {
  if (!problems.empty()) problems += "; ";
  problems += problem;
}

// Null here means that the row lacks the column; a stored null comes back as a value holding
// nullptr_t.
const db::Value* find(const db::Row& row, std::string_view column) {
  const auto found = row.find(column);
  return found == row.end() ? nullptr : &found->second;
}

// A missing column and a stored null both read as absent without a problem, so a query may leave
// columns out.
std::optional<std::string> readTime(const db::Row& row, const char* column, std::string& problems) {
  const db::Value* value = find(row, column);
  if (!value || std::holds_alternative<std::nullptr_t>(*value)) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(value)) return *text;
  addProblem(problems, std::string(column) + " is not text");
  return std::nullopt;
}

std::optional<DraftImage::Bytes> readImage(const db::Row& row, std::string& problems) {
  const db::Value* value = find(row, "image");
  if (!value || std::holds_alternative<std::nullptr_t>(*value)) return std::nullopt;
  const auto* text = std::get_if<std::string>(value);
  if (!text) {
    addProblem(problems, "image is not text");
    return std::nullopt;
  }
  try {
    DraftImage::Bytes bytes = ImageHelper::getImageBinary(*text);
    // The size is tested first because std::equal would otherwise read past the end of a shorter
    // vector. Nothing after these eight bytes is looked at, so the picture may still fail to load
    // later.
    if (bytes.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
      addProblem(problems, "image is not a PNG file");
      return std::nullopt;
    }
    return bytes;
  } catch (const ImageTextError& failure) {
    addProblem(problems, std::string("image: ") + failure.what());
    return std::nullopt;
  }
}

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", 123 at width 2 stays "123".
void appendNumber(std::string& text, int value, int width) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(static_cast<std::size_t>(std::max<long>(0, width - (end - digits))), '0');
  text.append(digits, end);
}

}  // namespace

DraftImage::DraftImage(std::int64_t id, std::optional<Bytes> image,
                       std::optional<std::string> createTime, std::optional<std::string> updateTime)
    : id(id),
      image(std::move(image)),
      createTime(std::move(createTime)),
      updateTime(std::move(updateTime)) {}

DraftImage DraftImage::fromMap(const db::Row& row) {
  const db::Value* id = find(row, "id");
  const auto* key = id ? std::get_if<std::int64_t>(id) : nullptr;
  if (!key) throw DraftRecordError("a draft's id is not an integer");
  std::string problems;
  DraftImage draft(*key);
  draft.image = readImage(row, problems);
  draft.createTime = readTime(row, "createTime", problems);
  draft.updateTime = readTime(row, "updateTime", problems);
  draft.problem = std::move(problems);
  return draft;
}

std::string DraftImage::timeText(const Glib::DateTime& time) {
  std::string text;
  // 26 characters is the longer form with a four-digit year: 10 for the date, a space, 8 for the
  // time, a point and 6 digits.
  text.reserve(26);
  appendNumber(text, time.get_year(), 4);
  text += '-';
  appendNumber(text, time.get_month(), 2);
  text += '-';
  appendNumber(text, time.get_day_of_month(), 2);
  text += ' ';
  appendNumber(text, time.get_hour(), 2);
  text += ':';
  appendNumber(text, time.get_minute(), 2);
  text += ':';
  appendNumber(text, time.get_second(), 2);
  text += '.';
  const int microseconds = time.get_microsecond();
  // 45 microseconds are written as "000" and "045", 123000 as "123" alone.
  appendNumber(text, microseconds / 1000, 3);
  if (microseconds % 1000 != 0) appendNumber(text, microseconds % 1000, 3);
  return text;
}

std::string DraftImage::currentTimeText() {
  return timeText(Glib::DateTime::create_now_local());
}

}  // namespace crayonia
