// Writes pictures as PNG files into the folder named by HORDE_ART_DUMP, to look at them.
#pragma once

#include <string>

#include "platform/assets.h"

namespace content::testing {

// Saves `image` as <dir>/<name>.png when HORDE_ART_DUMP=<dir> is set; true if it wrote a file.
bool DumpIfAsked(const std::string& name, const engine::Image& image);

}  // namespace content::testing
