/*
 * Runs the weapon shop on top of the stored progress. InitWeapons must run on opening: it rebuilds
 * the tiles and shows the equipped weapon. A tile press only changes selectedWeaponID and the
 * details on show; the upgrade and select handlers then act on that index. Both handlers write to
 * the progress store first and refresh the texts and the player from it afterwards.
 */
#include "ui/WeaponsPanel.h"

#include <string>

#include "game/Format.h"
#include "game/GameManager.h"
#include "game/GameResources.h"
#include "platform/engine.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/UISingleWeapon.h"

namespace horde {

namespace {

// The index must lie within the catalogue, as no range check is made here.
const Weapon& Record(std::int32_t weaponID) {
  return GameResources::Instance->weapons.weapons[static_cast<std::size_t>(weaponID)];
}

// Upgrades are stored under the catalogue index written as text, so reordering the catalogue would
// hand them to different weapons.
float ShownDamage(std::int32_t weaponID) {
  return Record(weaponID).damage +
         static_cast<float>(
             PlayerprefsManager::Instance->GetExtraWeaponDamage(std::to_string(weaponID)));
}

void Click() { SoundManager::Instance->PlaySound(SoundTypes::ButtonClick); }

// Too little gold: the gold read-out shakes, from rest even if it was already shaking.
void ShakeGold(engine::Tweens& tweens, engine::Text& gold, int vibrato) {
  tweens.Kill(gold.transform(), true);
  tweens.PunchScale(gold.transform(), engine::Vec3(0.2f, 0.2f, 0.2f), 0.5f, vibrato, 1);
}

}  // namespace

bool IsWeaponLocked(const Weapon& w) {
  // Reaching the unlock round is enough: with roundToUnlockLevel 4, stored round 3 is locked and 4
  // is open.
  return PlayerprefsManager::Instance->CurrentRound() < w.roundToUnlockLevel;
}

std::string UnlockRoundText(const Weapon& w) {
  // Stored rounds count from zero, so a level of 4 reads "Round 5", matching the main menu's label
  // for stored round 4.
  return "Round " + std::to_string(w.roundToUnlockLevel + 1);
}

void WeaponsPanel::InitWeapons() {
  engine::Tweens& tweens = engine().tweens();
  const PlayerprefsManager& progress = *PlayerprefsManager::Instance;
  const GameResources& resources = *GameResources::Instance;

  // The upgrade price pulses while an upgrade is affordable; otherwise it stays where a
  // previous pulse was stopped.
  tweens.Kill(increaseDamagePriceText->transform());
  if (progress.PlayerGold() >= resources.IncreaseDamagePrice())
    tweens.Scale(increaseDamagePriceText->transform(), 1.25f, 0.5f)
        .SetLoops(-1, engine::LoopType::Yoyo);
  increaseDamagePriceText->text = std::to_string(resources.IncreaseDamagePrice());

  // The previous opening's tiles are still under the parent, so without this step each opening
  // would add a second set.
  DeleteDummyWeaponPrefabs();
  for (const Weapon& record : resources.weapons.weapons) {
    engine::GameObject& tile =
        engine().scene().Instantiate(*singleWeaponPrefab, &weaponsParent->transform());
    tile.GetComponent<UISingleWeapon>()->Init(record, *this);
  }

  playerGold->text = std::to_string(progress.PlayerGold());
  // Goes through the tile handler so that selectedWeaponID and the details are set together; the
  // click sound comes with it.
  SingleWeaponButtonPressed(progress.SelectedWeapon());
}

void WeaponsPanel::DeleteDummyWeaponPrefabs() {
  engine::Transform& parent = weaponsParent->transform();
  // Runs from the last child down, so the remaining indices stay valid even if a destroyed child
  // leaves the list at once.
  for (int i = parent.childCount() - 1; i >= 0; --i) parent.GetChild(i).gameObject().Destroy();
}

// Puts a weapon on show without equipping it. The other handlers also call it after a change of
// choice, to redraw the caption and buttons from the stored state.
void WeaponsPanel::SingleWeaponButtonPressed(std::int32_t weaponID) {
  Click();
  selectedWeaponID = weaponID;
  const Weapon& w = Record(weaponID);
  const PlayerprefsManager& progress = *PlayerprefsManager::Instance;
  const std::string key = std::to_string(weaponID);

  weaponImage->sprite = w.weaponImageBIG;
  weaponDamage->text = FormatGeneral(ShownDamage(weaponID));
  increaseDamageAmountText->text = "+ " + FormatGeneral(w.damageOnUpgrade);
  if (IsWeaponLocked(w)) {
    selectButtonText->text = UnlockRoundText(w);
  } else {
    selectButtonText->text = weaponID == progress.SelectedWeapon() ? "Selected" : "Select";
  }
  // The lock does not enter here: a locked weapon still for sale shows its price.
  const bool usable = w.weaponPrice == 0 || progress.IsWeaponPurchased(key);
  // Exactly one of the two buttons is left on. A price of 0 makes a weapon usable without any
  // owned flag.
  useButton->SetActive(usable);
  purchaseButton->SetActive(!usable);
  if (!usable) weaponPriceText->text = std::to_string(w.weaponPrice);
}

void WeaponsPanel::IncreaseDamageButtonPressed() {
  Click();
  PlayerprefsManager& progress = *PlayerprefsManager::Instance;
  const std::int32_t price = GameResources::Instance->IncreaseDamagePrice();
  if (progress.PlayerGold() < price) {
    engine().log().Write("Not enough Gold");
    ShakeGold(engine().tweens(), *playerGold, 10);
    return;
  }
  {
    // One batch holds the payment and the upgrade together, and the inner block ends it before the
    // read-outs below are refreshed.
    const engine::WriteBatch upgrade = progress.OneAct();
    progress.PlayerGold(progress.PlayerGold() - price);
    // Whatever weapon is on show, owned or not: the upgrade waits for it to be equipped.
    progress.IncreaseExtraWeaponDamage(std::to_string(selectedWeaponID), Record(selectedWeaponID));
  }
  weaponDamage->text = FormatGeneral(ShownDamage(selectedWeaponID));
  playerGold->text = std::to_string(progress.PlayerGold());
  GameManager::Instance->playerController->RearrengePlayerDamage();
}

void WeaponsPanel::SelectButtonPressed() {
  Click();
  PlayerprefsManager& progress = *PlayerprefsManager::Instance;
  const std::int32_t i = selectedWeaponID;
  const Weapon& w = Record(i);
  const std::string key = std::to_string(i);
  engine::Log& log = engine().log();

  // The lock is tested first, so a locked weapon is refused even if it is free or already owned.
  // After that the order is free, owned, too expensive, and finally bought.
  if (IsWeaponLocked(w)) {
    log.Write("Required Round To Unlock this weapon: " + std::to_string(w.roundToUnlockLevel));
  } else if (w.weaponPrice == 0) {
    log.Write("Free Weapon. Can be used anytime");
    progress.SelectedWeapon(i);
    SingleWeaponButtonPressed(i);
  } else if (progress.IsWeaponPurchased(key)) {
    progress.SelectedWeapon(i);
    SingleWeaponButtonPressed(i);
  } else if (progress.PlayerGold() < w.weaponPrice) {
    log.Write("Not enough Gold");
    ShakeGold(engine().tweens(), *playerGold, 5);
  } else {
    log.Write("We Have enought gold. We are puchasing weapon");
    {
      // Gold first, then the owned flag, all in one commit.
      const engine::WriteBatch purchase = progress.OneAct();
      // Gold equal to the price is enough: the branch above turns away only smaller amounts, so
      // 100 gold buys a weapon costing 100 and leaves 0.
      progress.PlayerGold(progress.PlayerGold() - w.weaponPrice);
      progress.SelectedWeapon(i);
      progress.PurhcaseWeapon(key);
    }
    playerGold->text = std::to_string(progress.PlayerGold());
    // Redraws after the owned flag is stored, so the purchase button gives way to the use button
    // and the caption reads "Selected".
    SingleWeaponButtonPressed(i);
  }
  // Every outcome re-equips, so the player always holds the stored choice.
  GameManager::Instance->playerController->InitPlayer();
}

// The menu slides the panel away; the tiles stay in place until the next InitWeapons replaces
// them.
void WeaponsPanel::ExitButtonPressed() {
  Click();
  mainMenuUIPanel->WeaponsPanelClosed();
}

}  // namespace horde
