/*
 * Keeps a shop tile's lock, caption, tint and frame in step with stored progress by polling.
 * Objects and text are touched only when their state differs from the wanted one.
 */
#include "ui/WeaponTileBadges.h"

#include <string>

#include "progress/PlayerprefsManager.h"
#include "ui/UISingleWeapon.h"
#include "ui/WeaponsPanel.h"

namespace horde {

void WeaponTileBadges::Update() {
  const UISingleWeapon* t = tile.get();
  // Not filled in yet: nothing to mark.
  if (!t || !t->weaponsPanel || !PlayerprefsManager::Instance) return;
  const PlayerprefsManager& progress = *PlayerprefsManager::Instance;

  const bool locked = IsWeaponLocked(t->weapon);
  if (lockBadge && lockBadge->activeSelf() != locked) lockBadge->SetActive(locked);
  if (locked && lockRoundText) {
    std::string caption = UnlockRoundText(t->weapon);
    if (lockRoundText->text != caption) lockRoundText->text = std::move(caption);
  }
  if (t->weaponImage) t->weaponImage->color = locked ? lockedTint : unlockedTint;

  // The stored choice decides the frame, so tapping a tile just to view its weapon does not move
  // it.
  const bool equipped = t->weaponID == progress.SelectedWeapon();
  if (highlightFrame && highlightFrame->activeSelf() != equipped)
    highlightFrame->SetActive(equipped);
}

}  // namespace horde
