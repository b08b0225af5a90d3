/*
 * Reads the framebuffer back as RGBA bytes, turns the rows over, makes them opaque and passes them
 * to stb_image_write, which is compiled privately into this source.
 */
#include "platform/gl/screenshot.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::gl {

bool SaveScreenshot(const std::string& path, int widthPx, int heightPx, std::string& error) {
  if (widthPx <= 0 || heightPx <= 0) {
    error = "nothing on screen to save";
    return false;
  }
  const auto w = static_cast<std::size_t>(widthPx), h = static_cast<std::size_t>(heightPx);
  std::vector<unsigned char> pixels(w * h * 4);
  // The buffer has no room for row padding, which an alignment of 8 would add at odd widths.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom; a PNG's at the top.
  std::vector<unsigned char> flipped(pixels.size());
  // With h = 3, output row 0 copies row 2.
  for (std::size_t y = 0; y < h; ++y)
    std::copy_n(&pixels[(h - 1 - y) * w * 4], w * 4, &flipped[y * w * 4]);
  // Alpha left over from blending would otherwise show as transparency in the PNG.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;

  // A directory failure is not reported here; the write then fails and sets the error.
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (!stbi_write_png(path.c_str(), widthPx, heightPx, 4, flipped.data(), widthPx * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine::gl
