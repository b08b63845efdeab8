#include "app/helper/image_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using crayonia::ImageHelper;
using Bytes = ImageHelper::Bytes;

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

TEST(ImageHelper, TextThatIsNotAnArrayOfIntegersFails) {
  for (const std::string text :
       {"", "{}", "1", "[1,2", "[1,,2]", "[,]", "[1,]", "[1.5]", "[1e2]", "[\"1\"]", "[null]",
        "[-]", "[01]", "[00]", "[,1]", "[1,2]]", "[1] [2]", "[1 2]", "[12345678901234567890]"}) {
    EXPECT_THROW(ImageHelper::getImageBinary(text), crayonia::ImageTextError) << text;
  }
}

TEST(ImageHelper, EveryByteValueSurvivesTheTextForm) {
  Bytes all;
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
