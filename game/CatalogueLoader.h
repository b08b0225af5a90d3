// Reads the four catalogue files (weapons.json, opponents.json, themes.json, masks.json) and
// checks them before any scene object exists.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "game/Catalogues.h"

namespace horde {

struct Catalogues {
  Weapons weapons;
  Opponents opponents;
  Themes themes;
  Masks masks;
};

inline constexpr const char* kCatalogueFiles[] = {"weapons.json", "opponents.json", "themes.json",
                                                  "masks.json"};
// File name to text; a file missing here could not be read.
using CatalogueTexts = std::map<std::string, std::string>;

// How the names in the files become objects: the game's content knows its templates and
// sprites; a lookup gives null for a name it does not know.
struct CatalogueNames {
  std::function<engine::TemplateRef(const std::string&)> templateNamed;
  std::function<engine::Sprite(const std::string&)> spriteNamed;
};

// The catalogues, or one message naming the file, the record index and the field at fault.
std::variant<Catalogues, std::string> LoadCatalogues(const std::string& dir,
                                                     const CatalogueNames& names);
// The same from texts already read; `dir` only names the files in messages.
std::variant<Catalogues, std::string> ParseCatalogues(const std::string& dir,
                                                      const CatalogueTexts& texts,
                                                      const CatalogueNames& names);

}  // namespace horde
