// Numbers as the player reads them.
#pragma once

#include <string>

namespace horde {

// The general format: up to seven significant digits, no trailing zeros (12.5 -> "12.5",
// 20 -> "20", 0.1f -> "0.1").
std::string FormatGeneral(float value);

}  // namespace horde
