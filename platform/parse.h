// Whole-string number parsing for command lines and script files.
#pragma once

#include <charconv>
#include <string_view>

namespace engine {

// True when all of `s` is a number of type T (no sign games, no trailing text).
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace engine
