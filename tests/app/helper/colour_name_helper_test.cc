// Everyday names for colours, as a screen reader says the brush's colour.
#include "app/helper/colour_name_helper.h"

#include <gtest/gtest.h>

namespace {

using crayonia::ColourNameHelper;

TEST(ColourNameHelper, NamesEachColourAsPeopleWould) {
  struct Case {
    std::uint32_t argb;
    const char* key;
  };
  // The colour picker's presets, the brush's first colour, greys and the hues between.
  const Case cases[] = {
      {0xFFF44336, "red"},    {0xFFFFEB3B, "yellow"}, {0xFF009688, "teal"},  {0xFF4CAF50, "green"},
      {0xFF2196F3, "blue"},   {0xFF795548, "brown"},  {0xFF0284C7, "blue"},  {0xFFFF9800, "orange"},
      {0xFF9C27B0, "purple"}, {0xFFE91E63, "pink"},   {0xFF000000, "black"}, {0xFFFFFFFF, "white"},
      {0xFF9E9E9E, "grey"},   {0xFF8B0000, "red"},    {0xFF1A237E, "blue"},  {0xFF101010, "black"},
      {0x40F44336, "red"},    {0xFFFFF8E1, "white"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourNameHelper::key(c.argb), c.key) << std::hex << c.argb;
  }
}

}  // namespace
