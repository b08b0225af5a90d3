// One tile of the weapon shop.
#pragma once

#include <cstdint>

#include "game/Catalogues.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace horde {

class WeaponsPanel;

class UISingleWeapon : public engine::Component {
 public:
  // A copy made by Init, so later edits to the catalogue record do not reach it.
  Weapon weapon;
  engine::Ref<WeaponsPanel> weaponsPanel;
  engine::Ref<engine::Button> thisButton;
  // Catalogue index; Init stores -1 when no record matches.
  std::int32_t weaponID = 0;
  engine::Ref<engine::UIImage> weaponImage;

  void Init(const Weapon& currentWeapon, WeaponsPanel& currWeaponsPanel);
};

}  // namespace horde
