// Numbers as the player reads them: up to seven significant digits, no trailing zeros.
#include <gtest/gtest.h>

#include "game/Format.h"

namespace {

TEST(FormatGeneral, ShowsSevenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {12.5f, "12.5"},
      {20.0f, "20"},
      {0.0f, "0"},
      {-2.5f, "-2.5"},
      {0.3f, "0.3"},  // a float's 0.3 is 0.300000012: seven digits hide it
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568e+07"},
      {0.0001f, "0.0001"},
  };
  for (const Case& c : cases) EXPECT_EQ(horde::FormatGeneral(c.value), c.text) << c.value;
}

}  // namespace
