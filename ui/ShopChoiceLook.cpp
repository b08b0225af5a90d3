/*
 * Polls the shop for the weapon on show and restyles the use and purchase buttons to match its
 * lock state. Everything is derived afresh on each update, so no other code has to announce a
 * purchase or a newly reached round.
 */
#include "ui/ShopChoiceLook.h"

#include "game/GameResources.h"
#include "ui/WeaponsPanel.h"

namespace horde {

namespace {

void ShowIf(const engine::Ref<engine::GameObject>& obj, bool shown) {
  if (obj && obj->activeSelf() != shown) obj->SetActive(shown);
}

}  // namespace

void ShopChoiceLook::Update() {
  if (!shop || !GameResources::Instance) return;
  const auto& weapons = GameResources::Instance->weapons.weapons;
  const std::int32_t shown = shop->ShownWeaponID();
  if (shown < 0 || static_cast<std::size_t>(shown) >= weapons.size()) return;
  const bool locked = IsWeaponLocked(weapons[static_cast<std::size_t>(shown)]);

  if (usePlate) usePlate->color = locked ? lockedColor : useColor;
  if (purchasePlate) purchasePlate->color = locked ? lockedColor : purchaseColor;
  ShowIf(useLock, locked);
  ShowIf(purchaseLock, locked);

  // On the purchase button the caption takes the upper line and the price the lower one.
  if (caption) {
    // While purchaseButton is active the caption spans 0.5 to 1 of its parent's height, otherwise
    // 0 to 1.
    const bool buying = shop->purchaseButton && shop->purchaseButton->activeSelf();
    caption->anchorMin = {0, buying ? 0.5f : 0};
    caption->anchorMax = {1, 1};
    caption->sizeDelta = {0, 0};
    caption->anchoredPosition = {0, 0};
  }
}

}  // namespace horde
