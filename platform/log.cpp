/*
 * Keeps written lines in memory in order, hands each one to the console and a listener, and
 * answers whole-line searches by scanning them.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::Write(const std::string& line) {
  lines_.push_back(line);
  // The 100001st line drops the oldest 50000, leaving 50001.
  if (lines_.size() > 100000) lines_.erase(lines_.begin(), lines_.begin() + 50000);
  if (echoToConsole) std::fprintf(stderr, "%s\n", line.c_str());
  if (listener) listener(line);
}

bool Log::Contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Log::Count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
