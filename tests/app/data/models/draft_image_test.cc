/*
 * Checks how a database row becomes a draft record. A wrong picture or time leaves the other
 * columns readable and is described in the record's problem text, while a row without an integer
 * id throws, as there is then no draft to speak of. Pictures are stored as the text of a JSON
 * array of byte values, which ImageHelper makes here from a few bytes. The last test pins the text
 * form of save times.
 */
#include "app/data/models/draft_image.h"
#include "app/helper/image_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using crayonia::DraftImage;
using crayonia::ImageHelper;

// Twelve bytes that the cases expect to be accepted as a picture, so fromMap cannot depend on the
// whole picture being decodable.
const DraftImage::Bytes kPng = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13};

TEST(DraftImage, ARowBecomesARecordAndWhatIsWrongIsNamedNotThrown) {
  const std::string pngText = ImageHelper::getImageText(kPng);
  // A column may be null or absent without being a problem: the second row has no updateTime at
  // all and still counts as sound.
  const struct {
    const char* name;
    db::Row row;
    std::optional<DraftImage::Bytes> image;
    std::optional<std::string> createTime;
    const char* problem;  // a part of the problem's text; empty for a sound row
  } cases[] = {
      {"as the app stores it",
       {{"id", std::int64_t{42}},
        {"image", pngText},
        {"createTime", std::string("2024-03-05 14:07:09.123")},
        {"updateTime", std::string("")}},
       kPng,
       "2024-03-05 14:07:09.123",
       ""},
      {"no picture and no times",
       {{"id", std::int64_t{42}}, {"image", nullptr}, {"createTime", nullptr}},
       std::nullopt,
       std::nullopt,
       ""},
      {"picture as a blob",
       {{"id", std::int64_t{42}}, {"image", db::Blob{kPng}}},
       std::nullopt,
       std::nullopt,
       "image is not text"},
      {"picture text not an array",
       {{"id", std::int64_t{42}}, {"image", std::string("iVBORw0KGgo=")}},
       std::nullopt,
       std::nullopt,
       "not a JSON array"},
      {"picture not a PNG file",
       {{"id", std::int64_t{42}}, {"image", std::string("[1,2,3]")}},
       std::nullopt,
       std::nullopt,
       "not a PNG"},
      {"creation time a number, picture still good",
       {{"id", std::int64_t{42}}, {"image", pngText}, {"createTime", std::int64_t{1700000000}}},
       kPng,
       std::nullopt,
       "createTime is not text"},
  };
  for (const auto& c : cases) {
    const DraftImage draft = DraftImage::fromMap(c.row);
    EXPECT_EQ(draft.id, 42) << c.name;
    EXPECT_EQ(draft.image, c.image) << c.name;
    EXPECT_EQ(draft.createTime, c.createTime) << c.name;
    if (*c.problem) {
      // Only a part of the text is looked for, so the rest of the wording can change freely.
      EXPECT_NE(draft.problem.find(c.problem), std::string::npos)
          << c.name << ": " << draft.problem;
    } else {
      EXPECT_EQ(draft.problem, "") << c.name;
    }
  }
}

TEST(DraftImage, ARowWithoutAnIntegerIdIsNoDraft) {
  EXPECT_THROW(DraftImage::fromMap({{"image", nullptr}}), crayonia::DraftRecordError);
  // An id stored as text is not converted, even when it reads as a number.
  EXPECT_THROW(DraftImage::fromMap({{"id", std::string("42")}}), crayonia::DraftRecordError);
}

TEST(DraftImage, TimesAreLocalWithMillisecondsAndMicrosecondsOnlyWhenNotZero) {
  const auto at = [](int microseconds) {
    // add() counts in microseconds, so at(123456) lies 0.123456 seconds after 04:07:09.
    return Glib::DateTime::create_local(2024, 3, 5, 4, 7, 9).add(microseconds);
  };
  EXPECT_EQ(DraftImage::timeText(at(123456)), "2024-03-05 04:07:09.123456");
  // 123000 microseconds are exactly 123 milliseconds, so three digits are enough. In the last case
  // 7 microseconds remain beyond the whole milliseconds, so all six digits are written.
  EXPECT_EQ(DraftImage::timeText(at(123000)), "2024-03-05 04:07:09.123");
  EXPECT_EQ(DraftImage::timeText(at(0)), "2024-03-05 04:07:09.000");
  EXPECT_EQ(DraftImage::timeText(at(7)), "2024-03-05 04:07:09.000007");
}

}  // namespace
