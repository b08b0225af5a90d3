// Reads the four catalogue files (weapons.json, opponents.json, themes.json, masks.json) and
// checks them before any scene object exists.
#pragma once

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

// The catalogues, or one message naming the file, the record index and the field at fault.
std::variant<Catalogues, std::string> LoadCatalogues(const std::string& dir);

}  // namespace horde
