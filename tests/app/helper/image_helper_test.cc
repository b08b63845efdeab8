/*
 * Checks the conversion between picture bytes and the text of a JSON array of integers, in both
 * directions. Reading accepts JSON white space and integers outside the byte range but refuses
 * whatever else is not a plain array of integers. One test moves the same element through texts of
 * different lengths, because its position must not change how it is read. The last one sends all
 * byte values to text and back.
 */
#include "app/helper/image_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using crayonia::ImageHelper;
using Bytes = ImageHelper::Bytes;

// Values wrap modulo 256: 999 is 3 * 256 + 231 and gives 231, 300 gives 44, -1 gives 255 and -256
// gives 0.
TEST(ImageHelper, TextBecomesOneBytePerElementKeepingTheLowEightBits) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"[1,2,255]", {1, 2, 255}},
      {"[0,10,100,255,999,7]", {0, 10, 100, 255, 231, 7}},
      {"[0]", {0}},
      {"[]", {}},
      {"[1000]", {232}},
      {"[256,-1,300,-256]", {0, 255, 44, 0}},
      {" [ 0 ,\n 7\t, 9 ] ", {0, 7, 9}},
      {"[9223372036854775807]", {255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImageHelper::getImageBinary(c.text), c.bytes) << c.text;
  }
}

// Leading zeros are refused as in JSON, and so are fractions and exponents, even where the value
// is whole, as in 1e2. The last number is beyond a signed 64-bit integer, whose largest value is
// still accepted in the test above.
TEST(ImageHelper, TextThatIsNotAnArrayOfIntegersFails) {
  for (const std::string text :
       {"", "{}", "1", "[1,2", "[1,,2]", "[,]", "[1,]", "[1.5]", "[1e2]", "[\"1\"]", "[null]",
        "[-]", "[01]", "[00]", "[,1]", "[1,2]]", "[1] [2]", "[1 2]", "[12345678901234567890]"}) {
    EXPECT_THROW(ImageHelper::getImageBinary(text), crayonia::ImageTextError) << text;
  }
}

// A text is read a few characters at a time: an element reads the same wherever it lies, in
// the middle of a long text or among its last characters.
TEST(ImageHelper, AnElementReadsTheSameWhereverItLies) {
  const struct {
    std::string element;
    std::optional<std::uint8_t> value;  // none: the text is refused
  } cases[] = {{"0", 0},   {"12", 12}, {"999", 231}, {"1000", 232}, {"-1", 255}, {" 1", 1},
               {"01", {}}, {"", {}},   {"1.5", {}},  {"1x", {}},    {",,", {}},  {",,,,,,,", {}}};
  const std::pair<const char*, std::uint8_t> leading[] = {{"7", 7}, {"42", 42}, {"100", 100}};
  for (const auto& c : cases) {
    // The leading elements are two, three and four characters long with their commas, so the
    // tested one starts at offsets 1, 3, 6, 10, 12, 15, 19, 21 and 24. Modulo eight these cover
    // all remainders.
    for (std::size_t lead = 0; lead < 9; ++lead) {
      for (const bool more : {false, true}) {
        std::string text = "[";
        Bytes bytes;
        for (std::size_t i = 0; i < lead; ++i) {
          text += std::string(leading[i % 3].first) + ",";
          bytes.push_back(leading[i % 3].second);
        }
        // With more text behind it the element is followed by twelve characters; without, only the
        // closing bracket is left.
        text += c.element + (more ? ",200,3,45,6]" : "]");
        if (text == "[]") continue;  // an empty array, not an empty element
        if (!c.value) {
          EXPECT_THROW(ImageHelper::getImageBinary(text), crayonia::ImageTextError) << text;
          continue;
        }
        bytes.push_back(*c.value);
        if (more) bytes.insert(bytes.end(), {200, 3, 45, 6});
        EXPECT_EQ(ImageHelper::getImageBinary(text), bytes) << text;
      }
    }
  }
}

TEST(ImageHelper, EveryByteValueSurvivesTheTextForm) {
  Bytes all;
  // Counting down brings one-, two- and three-digit numbers next to each other, and each new round
  // puts 255 directly after 0.
  for (int round = 0; round < 3; ++round) {
    for (int value = 255; value >= 0; --value) all.push_back(static_cast<std::uint8_t>(value));
  }
  const std::string text = ImageHelper::getImageText(all);
  EXPECT_EQ(text.substr(0, 13), "[255,254,253,");
  EXPECT_EQ(text.substr(text.size() - 7), ",2,1,0]");
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(ImageHelper::getImageBinary(text), all);

  EXPECT_EQ(ImageHelper::getImageText({137, 80, 78, 71, 13, 10, 26, 10}),
            "[137,80,78,71,13,10,26,10]");
  EXPECT_EQ(ImageHelper::getImageText({}), "[]");
}

}  // namespace
