#include "game/Format.h"

#include <cstdio>

namespace horde {

std::string FormatGeneral(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

}  // namespace horde
