/*
 * Ties a shop tile to a weapon record by finding the record's catalogue index, which the tile's
 * button then reports to the shop panel.
 */
#include "ui/UISingleWeapon.h"

#include <algorithm>

#include "game/GameResources.h"
#include "ui/WeaponsPanel.h"

namespace horde {

void UISingleWeapon::Init(const Weapon& currentWeapon, WeaponsPanel& currWeaponsPanel) {
  weaponsPanel = RefOf(&currWeaponsPanel);
  weapon = currentWeapon;
  // The first record equal in every field: two identical records share one id.
  const std::vector<Weapon>& all = GameResources::Instance->weapons.weapons;
  const auto found = std::find(all.begin(), all.end(), weapon);
  weaponID = found == all.end() ? -1 : static_cast<std::int32_t>(found - all.begin());
  weaponImage->sprite = weapon.weaponImage;
  // The listener holds a reference it can test, not a bare this, because InitWeapons destroys
  // tiles on every rebuild.
  engine::Ref<UISingleWeapon> self = RefOf(this);
  thisButton->AddListener([self] {
    if (UISingleWeapon* tile = self.get())
      tile->weaponsPanel->SingleWeaponButtonPressed(tile->weaponID);
  });
}

}  // namespace horde
