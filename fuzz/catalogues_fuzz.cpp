// The catalogue reader on fuzzed text: the first byte picks which of the four files the rest
// replaces; the other three are the game's own. Any outcome but a crash, a sanitizer report or a
// message that names no file is fine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "content/art/art.h"
#include "content/models/catalogue_content.h"
#include "content/scene/game_scene.h"
#include "game/CatalogueLoader.h"

namespace {

const horde::CatalogueTexts& Shipped() {
  static const horde::CatalogueTexts texts = [] {
    horde::CatalogueTexts t;
    const std::string dir = content::DefaultAssetsDir();
    for (const char* file : horde::kCatalogueFiles) {
      std::ifstream in(dir + "/" + file, std::ios::binary);
      t[file] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return t;
  }();
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  horde::CatalogueTexts texts = Shipped();
  const char* file = horde::kCatalogueFiles[data[0] % 4];
  texts[file] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto result =
      horde::ParseCatalogues("assets", texts, {content::FindTemplate, content::FindSprite});
  if (const auto* fault = std::get_if<std::string>(&result)) {
    if (fault->rfind("assets/", 0) != 0) std::abort();  // every message names its file
  }
  return 0;
}
