// Numbers as the player reads them: up to seven significant digits, no trailing zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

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

// Most values are formatted without printf; the text must be printf's to the last digit: ties
// rounded to even, a round-up to the next power of ten, both sides of every power of ten, and
// a walk through the floats from 1 up to where the exponent form begins.
TEST(FormatGeneral, GivesPrintfsDigitsForEveryKindOfValue) {
  auto printf7g = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.7g", static_cast<double>(v));
    return std::string(b);
  };
  int checked = 0;
  auto expectSame = [&](float v) {
    ++checked;
    const std::string got = horde::FormatGeneral(v), want = printf7g(v);
    if (got != want)
      ADD_FAILURE() << "value " << static_cast<double>(v) << ": " << got << " not " << want;
    return got == want;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float picked[] = {
      1.0f,  12345.625f,  12345.635f, 1234567.5f, 1234568.5f, 999.99996f,   9999999.0f,  9999999.5f,
      1e7f,  0.99999997f, 0.5f,       59.94006f,  -1.0f,      -12345.625f,  -999.99996f, 0.0f,
      -0.0f, 1e-7f,       3e38f,      inf,        -inf,       std::nanf("")};
  for (float v : picked) expectSame(v);
  for (float p = 1; p <= 1e7f; p *= 10)
    for (float v = p, n = 0; n < 64; ++n) {
      expectSame(v);
      expectSame(std::nextafter(p, 0.0f) - n * (p / 1.6777216e7f));
      v = std::nextafter(v, inf);
    }
  std::uint32_t bits, last;
  const float first = 1.0f, stop = 1e7f;
  std::memcpy(&bits, &first, sizeof bits);
  std::memcpy(&last, &stop, sizeof last);
  int failures = 0;
  for (; bits < last && failures < 10; bits += 997) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    failures += !expectSame(v) + !expectSame(-v);
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace
