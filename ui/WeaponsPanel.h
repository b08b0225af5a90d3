// The weapon shop: a tile per weapon, the shown weapon's details, buying, upgrading, equipping.
#pragma once

#include <string>

#include <cstdint>

#include "game/Catalogues.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace horde {

class MainMenuUIPanel;

class WeaponsPanel : public engine::Component {
 public:
  engine::Ref<MainMenuUIPanel> mainMenuUIPanel;
  engine::Ref<engine::GameObject> weaponsParent;  // tiles, in catalogue order
  engine::TemplateRef singleWeaponPrefab;         // carries a UISingleWeapon
  engine::Ref<engine::Text> playerGold;
  engine::Ref<engine::GameObject> useButton;
  engine::Ref<engine::GameObject> purchaseButton;
  engine::Ref<engine::Text> increaseDamagePriceText;
  engine::Ref<engine::Text> increaseDamageAmountText;
  engine::Ref<engine::Text> weaponPriceText;
  engine::Ref<engine::Text> selectButtonText;
  engine::Ref<engine::UIImage> weaponImage;
  engine::Ref<engine::Text> weaponDamage;

 private:
  std::int32_t selectedWeaponID = 0;

 public:
  void InitWeapons();
  void SingleWeaponButtonPressed(std::int32_t weaponID);
  void IncreaseDamageButtonPressed();
  void SelectButtonPressed();
  void ExitButtonPressed();
  void DeleteDummyWeaponPrefabs();
  // The catalogue index whose details are on show.
  std::int32_t ShownWeaponID() const { return selectedWeaponID; }
};

// A weapon is locked while the stored round is below its unlock round.
bool IsWeaponLocked(const Weapon& w);
// What a locked weapon shows: "Round " and its unlock round as the player counts rounds.
std::string UnlockRoundText(const Weapon& w);

}  // namespace horde
