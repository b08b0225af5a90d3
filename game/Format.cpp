#include "game/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace horde {

namespace {

// The digits of "%.7g" for 1 <= |value| < 10^7, worked out exactly in integers: the browser's
// printf computes in a long double it emulates in software, and the frame-rate read-out calls
// this every frame. False for any other value, which printf formats.
bool GeneralDigits(float value, std::string& out) {
  const float a = std::fabs(value);
  if (!(a >= 1.0f && a < 1e7f)) return false;
  int exp2 = 0;
  const float fraction = std::frexp(a, &exp2);  // a = fraction * 2^exp2, fraction in [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  const int shift = 24 - exp2;  // a = mantissa / 2^shift, shift from 0 to 23
  int digitsBefore = 1;         // digits before the point
  for (float p = 10; a >= p; p *= 10) ++digitsBefore;
  int decimals = 7 - digitsBefore;
  std::uint64_t scaled = mantissa;
  for (int i = 0; i < decimals; ++i) scaled *= 10;  // below 2^24 * 10^6: no overflow
  std::uint64_t q = scaled >> shift;
  if (shift > 0) {
    // Rounded to nearest, a tie to the even digit, as printf does.
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  if (q == 10000000) {  // rounded up to the next power of ten
    if (decimals == 0) return false;
    q = 1000000;
    --decimals;
  }
  char digits[8];
  for (int i = 6; i >= 0; --i, q /= 10) digits[i] = static_cast<char>('0' + q % 10);
  const int whole = 7 - decimals;
  int end = 7;
  while (end > whole && digits[end - 1] == '0') --end;
  out.clear();
  if (value < 0) out += '-';
  out.append(digits, static_cast<std::size_t>(whole));
  if (end > whole) {
    out += '.';
    out.append(digits + whole, static_cast<std::size_t>(end - whole));
  }
  return true;
}

}  // namespace

std::string FormatGeneral(float value) {
  std::string text;
  if (GeneralDigits(value, text)) return text;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

}  // namespace horde
