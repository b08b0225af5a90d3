#include "progress/PlayerprefsManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/GameResources.h"
#include "platform/engine.h"

namespace horde {

engine::Ref<PlayerprefsManager> PlayerprefsManager::Instance;

namespace {

// Stored keys; saved progress depends on them, so they never change.
constexpr const char* kCurrentRound = "CurrentRound";
constexpr const char* kPlayerGold = "PlayerGold";
constexpr const char* kSelectedWeapon = "SelectedWeapon";
constexpr const char* kSelectedMask = "SelectedMask";
constexpr const char* kGameWithoutRateUsPopup = "GameWithoutRateUsPopup";
constexpr const char* kGamesWithoutAds = "GamesWithoutAds";
constexpr const char* kIsMuted = "IsMuted";
constexpr const char* kIsGameRated = "IsGameRated";
constexpr const char* kIsDontShorRateUsClicked = "IsDontShorRateUsClicked";
// Followed by the weapon id in decimal, no separator.
constexpr const char* kExtraWeaponDamage = "ExtraWeaponDamage";
constexpr const char* kIsWeaponPurchased = "IsWeaponPurchased";

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t AddSaturated(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(std::clamp(std::int64_t{a} + std::int64_t{b}, kIntMin, kIntMax));
}

void PlayerprefsManager::Awake() { engine::RegisterSingleInstance(*this, Instance); }

engine::WriteBatch PlayerprefsManager::OneAct() const {
  return engine::WriteBatch(engine().prefs());
}

std::int32_t PlayerprefsManager::CurrentRound() const {
  // Everything sized by the round (the road's length, the opponents' hit points, the hints) is
  // worked out for 0 to 60 only; a round of -21 would put the finish line behind the start.
  return std::clamp(engine().prefs().GetInt(kCurrentRound), 0, kLastRound);
}
void PlayerprefsManager::CurrentRound(std::int32_t value) {
  engine().prefs().SetInt(kCurrentRound, value);
}

std::int32_t PlayerprefsManager::PlayerGold() const { return engine().prefs().GetInt(kPlayerGold); }
void PlayerprefsManager::PlayerGold(std::int32_t value) {
  engine().prefs().SetInt(kPlayerGold, value);
}

std::int32_t PlayerprefsManager::SelectedWeapon() const {
  std::int32_t stored = engine().prefs().GetInt(kSelectedWeapon);
  // A selection that names no weapon of the catalogue (an older catalogue, a damaged store)
  // would index past the list when the player equips; it plays as the first weapon instead.
  // The stored value is left alone: choosing a weapon in the shop overwrites it.
  if (GameResources::Instance) {
    const auto count = GameResources::Instance->weapons.weapons.size();
    if (stored < 0 || static_cast<std::size_t>(stored) >= count) return 0;
  }
  return stored;
}
void PlayerprefsManager::SelectedWeapon(std::int32_t value) {
  engine().prefs().SetInt(kSelectedWeapon, value);
}

std::int32_t PlayerprefsManager::SelectedMask() const {
  return engine().prefs().GetInt(kSelectedMask);
}
void PlayerprefsManager::SelectedMask(std::int32_t value) {
  engine().prefs().SetInt(kSelectedMask, value);
}

std::int32_t PlayerprefsManager::GameWithoutRateUsPopup() const {
  return engine().prefs().GetInt(kGameWithoutRateUsPopup);
}
void PlayerprefsManager::GameWithoutRateUsPopup(std::int32_t value) {
  engine().prefs().SetInt(kGameWithoutRateUsPopup, value);
}

std::int32_t PlayerprefsManager::GamesWithoutAds() const {
  return engine().prefs().GetInt(kGamesWithoutAds);
}
void PlayerprefsManager::GamesWithoutAds(std::int32_t value) {
  engine().prefs().SetInt(kGamesWithoutAds, value);
}

// Flags are 1 or 0 and read as set only at exactly 1.
bool PlayerprefsManager::IsMuted() const { return engine().prefs().GetInt(kIsMuted) == 1; }
void PlayerprefsManager::IsMuted(bool value) { engine().prefs().SetInt(kIsMuted, value ? 1 : 0); }

bool PlayerprefsManager::IsGameRated() const { return engine().prefs().GetInt(kIsGameRated) == 1; }
void PlayerprefsManager::IsGameRated(bool value) {
  engine().prefs().SetInt(kIsGameRated, value ? 1 : 0);
}

bool PlayerprefsManager::IsDontShorRateUsClicked() const {
  return engine().prefs().GetInt(kIsDontShorRateUsClicked) == 1;
}
void PlayerprefsManager::IsDontShorRateUsClicked(bool value) {
  engine().prefs().SetInt(kIsDontShorRateUsClicked, value ? 1 : 0);
}

std::int32_t PlayerprefsManager::GetExtraWeaponDamage(const std::string& weaponID) const {
  return engine().prefs().GetInt(kExtraWeaponDamage + weaponID);
}

void PlayerprefsManager::IncreaseExtraWeaponDamage(const std::string& weaponID,
                                                   const Weapon& weapon) {
  const std::string key = kExtraWeaponDamage + weaponID;
  // The store keeps whole points: 2.9 adds 2, -1.5 adds -1. The catalogue keeps the step within
  // 32 bits; the clamp only keeps a record made elsewhere from undefined behaviour.
  const double step = std::clamp(static_cast<double>(weapon.damageOnUpgrade),
                                 static_cast<double>(kIntMin), static_cast<double>(kIntMax));
  engine().prefs().SetInt(
      key, AddSaturated(GetExtraWeaponDamage(weaponID), static_cast<std::int32_t>(step)));
}

void PlayerprefsManager::PurhcaseWeapon(const std::string& weaponID) {
  engine().prefs().SetInt(kIsWeaponPurchased + weaponID, 1);
}

// Any mark other than 0 counts as bought.
bool PlayerprefsManager::IsWeaponPurchased(const std::string& weaponID) const {
  return engine().prefs().GetInt(kIsWeaponPurchased + weaponID) != 0;
}

}  // namespace horde
