// The player's progress between runs: the only component that names the stored keys.
// Every read and write goes to the preference store at once.
#pragma once

#include <cstdint>
#include <string>

#include "game/Catalogues.h"
#include "platform/object.h"
#include "platform/prefs.h"

namespace horde {

// a + b, held at the ends of the 32-bit range instead of wrapping (gold, extra damage).
std::int32_t AddSaturated(std::int32_t a, std::int32_t b);

class PlayerprefsManager : public engine::Component {
 public:
  static engine::Ref<PlayerprefsManager> Instance;

  // "CurrentRound": rounds won, 0 to 60. A stored value outside that (a damaged or edited
  // store) reads as the nearer end and is left as it is until the next win writes the round.
  static constexpr std::int32_t kLastRound = 60;
  std::int32_t CurrentRound() const;
  void CurrentRound(std::int32_t value);
  // "PlayerGold".
  std::int32_t PlayerGold() const;
  void PlayerGold(std::int32_t value);
  // "SelectedWeapon": the equipped weapon id.
  std::int32_t SelectedWeapon() const;
  void SelectedWeapon(std::int32_t value);
  // "SelectedMask".
  std::int32_t SelectedMask() const;
  void SelectedMask(std::int32_t value);
  // "GameWithoutRateUsPopup".
  std::int32_t GameWithoutRateUsPopup() const;
  void GameWithoutRateUsPopup(std::int32_t value);
  // "GamesWithoutAds".
  std::int32_t GamesWithoutAds() const;
  void GamesWithoutAds(std::int32_t value);
  // Flags: "IsMuted", "IsGameRated", "IsDontShorRateUsClicked".
  bool IsMuted() const;
  void IsMuted(bool value);
  bool IsGameRated() const;
  void IsGameRated(bool value);
  bool IsDontShorRateUsClicked() const;
  void IsDontShorRateUsClicked(bool value);

  // Per weapon; weaponID is the weapon's index as decimal text.
  std::int32_t GetExtraWeaponDamage(const std::string& weaponID) const;
  // Adds the weapon's damageOnUpgrade, truncated toward zero, to its stored extra damage; the
  // sum stops at the ends of the 32-bit range.
  void IncreaseExtraWeaponDamage(const std::string& weaponID, const Weapon& weapon);
  void PurhcaseWeapon(const std::string& weaponID);
  bool IsWeaponPurchased(const std::string& weaponID) const;

  // The writes of one act of the player (a win's reward and round, a purchase, an upgrade) reach
  // the store together while the returned guard lives, so a crash or a full disk never leaves
  // the act half done.
  [[nodiscard]] engine::WriteBatch OneAct() const;

  void Awake() override;
};

}  // namespace horde
