// Marks on a shop tile: a lock with the round that opens the weapon, and a frame on the
// equipped one. Read from the tile every frame, so buying or equipping shows at once.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace horde {

class UISingleWeapon;

class WeaponTileBadges : public engine::Component {
 public:
  engine::Ref<UISingleWeapon> tile;
  engine::Ref<engine::GameObject> lockBadge;
  engine::Ref<engine::Text> lockRoundText;
  engine::Ref<engine::GameObject> highlightFrame;
  engine::Color lockedTint{0.55f, 0.55f, 0.6f, 0.45f};  // the gun picture while locked
  engine::Color unlockedTint{1, 1, 1, 1};

  void Update() override;
};

}  // namespace horde
