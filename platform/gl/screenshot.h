// Saves what the bound framebuffer holds as a PNG file.
#pragma once

#include <string>

namespace engine::gl {

// Reads widthPx x heightPx pixels (call before the buffers are swapped) and writes them,
// opaque, top row first. Makes the file's directory when missing.
bool SaveScreenshot(const std::string& path, int widthPx, int heightPx, std::string& error);

}  // namespace engine::gl
