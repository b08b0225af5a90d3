#include "tests/content/art/art_dump.h"

#include <cstdlib>
#include <filesystem>

// Kept private to this file so no other PNG writer in the program can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace content::testing {

bool DumpIfAsked(const std::string& name, const engine::Image& image) {
  const char* dir = std::getenv("HORDE_ART_DUMP");
  if (dir == nullptr || *dir == '\0' || image.width <= 0 || image.height <= 0) return false;
  std::filesystem::create_directories(dir);
  std::string path = (std::filesystem::path(dir) / (name + ".png")).string();
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4) != 0;
}

}  // namespace content::testing
