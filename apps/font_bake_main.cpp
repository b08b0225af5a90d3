// Bakes the browser build's text atlas from the Debian fonts when the page is built, with the
// same rasteriser the window game runs at start-up, so a phone downloads no font and spends no
// time drawing glyphs. Runs under Node with the host's file system.
//   node horde-font-bake.js OUT
#include <cstdio>
#include <string>

#include "apps/game_shell.h"
#include "platform/font_atlas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: horde-font-bake OUT\n");
    return 2;
  }
  engine::FontAtlas atlas;
  std::string error;
  if (!engine::BuildFontAtlas(apps::kRegularFontPath, apps::kBoldFontPath, engine::kTextBaseSize,
                              engine::AsciiCharacters(), atlas, error) ||
      !engine::SaveFontAtlas(atlas, argv[1], error)) {
    std::fprintf(stderr, "horde-font-bake: %s\n", error.c_str());
    return 1;
  }
  std::printf("horde-font-bake: %dx%d atlas in %s\n", atlas.width, atlas.height, argv[1]);
  return 0;
}
