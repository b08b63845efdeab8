/*
 * Checks how a catalogue record is decoded from JSON, which records are refused and with what
 * message, and how a record is written back. Apart from the key order test, the cases start from
 * one complete record and change only what they are about, so a failure points at the changed key.
 * The last test covers the length limit of names.
 */
#include "app/data/models/coloring_model.h"

#include <gtest/gtest.h>

namespace {

using crayonia::ColoringImage;
using crayonia::RecordError;
using nlohmann::json;

json complete() {
  return json::parse(R"({"id": 7, "name": "Cat", "image_url": "https://x/cat.png",
    "coloring_url": "https://x/cat-lines.png", "created_at": "2024-01-02T03:04:05Z",
    "updated_at": "2024-02-03"})");
}

TEST(ColoringImage, DecodesWhatTheCatalogueSends) {
  const ColoringImage record = ColoringImage::fromJson(complete());
  EXPECT_EQ(record.id, 7);
  EXPECT_EQ(record.name, "Cat");
  EXPECT_EQ(record.imageUrl, "https://x/cat.png");
  EXPECT_EQ(record.coloringUrl, "https://x/cat-lines.png");
  EXPECT_EQ(record.createdAt, "2024-01-02T03:04:05Z") << "kept as received";
  EXPECT_EQ(record.updatedAt, "2024-02-03");
}

TEST(ColoringImage, MissingAndNullAddressesAreEmptyExtraKeysIgnored) {
  json map = complete();
  // An absent key and a null value are different things in JSON, yet both must end as an empty
  // address. The dates are stricter: a null created_at is refused in the next test.
  map.erase("image_url");
  map["coloring_url"] = nullptr;
  map["extra"] = {{"anything", 1}};
  const ColoringImage record = ColoringImage::fromJson(map);
  EXPECT_EQ(record.imageUrl, "");
  EXPECT_EQ(record.coloringUrl, "");
}

TEST(ColoringImage, RejectsRecordsThatBreakTheRules) {
  struct Case {
    const char* key;
    json value;  // a discarded value means: remove the key
    const char* why;
  };
  // A discarded value can stand for removal because null cannot: null is itself a tested value, in
  // the created_at row.
  const json removed = json(json::value_t::discarded);
  // Nothing is converted on the way in: neither the text "7" nor the number 7.5 passes as an id. A
  // null created_at is reported as missing, not as being of the wrong type.
  const Case cases[] = {
      {"id", "7", "id is not an integer"},
      {"id", 7.5, "id is not an integer"},
      {"id", removed, "id is missing"},
      {"name", removed, "name is missing"},
      {"name", 12, "name is not text"},
      {"image_url", json::object(), "image_url is not text"},
      {"coloring_url", 3, "coloring_url is not text"},
      {"created_at", nullptr, "created_at is missing"},
      {"updated_at", json::array(), "updated_at is not text"},
  };
  for (const Case& c : cases) {
    json map = complete();
    if (c.value.is_discarded()) {
      map.erase(c.key);
    } else {
      map[c.key] = c.value;
    }
    try {
      ColoringImage::fromJson(map);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.key << " " << c.value.dump() << " was accepted";
    } catch (const RecordError& error) {
      EXPECT_STREQ(error.what(), c.why);
    }
  }
  // An array has no keys to look up, and it too must be refused with RecordError rather than with
  // an exception of the JSON library.
  EXPECT_THROW(ColoringImage::fromJson(json::array()), RecordError);
}

TEST(ColoringImage, ToJsonGivesTheSixKeysInOrderWhateverTheServersOrder) {
  const json shuffled =
      json::parse(R"({"updated_at": "u", "name": "n", "created_at": "c", "id": 3})");
  // nlohmann::json sorts keys by name, which would put created_at before id. The order expected
  // below therefore needs toJson to return a type that keeps the order of insertion. The two
  // addresses, absent from the input, are written as empty strings.
  const auto out = ColoringImage::fromJson(shuffled).toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : out.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "image_url", "coloring_url", "created_at",
                                            "updated_at"}));
  EXPECT_EQ(
      out.dump(),
      R"({"id":3,"name":"n","image_url":"","coloring_url":"","created_at":"c","updated_at":"u"})");
}

// A name is shown in a tile or a title: one of megabytes is cut, never in the middle of a
// character.
TEST(ColoringImage, LongNamesAreCutToTwoHundredAndFiftySixCharacters) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const std::string vietnamese = "\u0110\u1ED3";  // two characters of five bytes
  // Exactly 256 characters stay as they are; the 257th is replaced by an ellipsis, which comes on
  // top of the 256.
  const Case cases[] = {
      {std::string(256, 'a'), std::string(256, 'a')},
      {std::string(257, 'a'), std::string(256, 'a') + "\u2026"},
      {std::string(50 << 20, 'a'), std::string(256, 'a') + "\u2026"},
      {[&] {
         std::string many;
         // 200 pairs are 400 characters in 1000 bytes, so the name is over the limit in either
         // unit.
         for (int i = 0; i < 200; ++i) many += vietnamese;
         return many;
       }(),
       [&] {
         std::string cut;
         // 128 pairs are 256 characters in 640 bytes. A limit counted in bytes would end after 51
         // pairs, 255 bytes, and the first byte of the next character, splitting it.
         for (int i = 0; i < 128; ++i) cut += vietnamese;
         return cut + "\u2026";
       }()},
  };
  for (const Case& c : cases) {
    json map = complete();
    map["name"] = c.name;
    EXPECT_EQ(ColoringImage::fromJson(map).name, c.shown) << c.name.size() << " bytes";
  }
}

}  // namespace
