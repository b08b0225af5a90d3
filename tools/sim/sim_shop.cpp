/*
 * Rates weapons by damage a second and turns the rating into shop steps, one at a time.
 * NextGreedyStep only reads the stored progress, so whoever carries out a step must write it to
 * the store before asking for the next. ShopDirectly does this in a loop, and PrepareProgress runs
 * that loop round by round to build up the progress of a player who is further on.
 */
#include "tools/sim/sim_shop.h"

#include <algorithm>

#include <string>
#include <vector>

#include "game/GameResources.h"
#include "progress/PlayerprefsManager.h"

namespace content {

namespace {

std::string Id(std::int32_t i) { return std::to_string(i); }

bool Unlocked(const horde::Weapon& w, std::int32_t round) { return round >= w.roundToUnlockLevel; }

float DamagePerSecond(const horde::Weapon& w, const horde::PlayerprefsManager& progress,
                      std::int32_t i) {
  const float damage = w.damage + static_cast<float>(progress.GetExtraWeaponDamage(Id(i)));
  return damage / std::max(w.shotFreq, 0.001f);
}

}  // namespace

bool ParseShopStrategy(std::string_view text, ShopStrategy& out) {
  if (text == "none") {
    out = ShopStrategy::None;
  } else if (text == "greedy") {
    out = ShopStrategy::Greedy;
  } else {
    // `out` keeps the value it had.
    return false;
  }
  return true;
}

const char* ShopStrategyName(ShopStrategy s) {
  return s == ShopStrategy::Greedy ? "greedy" : "none";
}

ShopStep NextGreedyStep(const horde::GameResources& game,
                        const horde::PlayerprefsManager& progress) {
  const std::vector<horde::Weapon>& weapons = game.weapons.weapons;
  ShopStep step;
  if (weapons.empty()) return step;
  const std::int32_t round = progress.CurrentRound();
  const std::int32_t gold = progress.PlayerGold();
  const std::int32_t equipped = progress.SelectedWeapon();
  // The equipped weapon keeps its place on a tie, so the rule never swaps back and forth.
  std::int32_t best = equipped;
  // The equipped weapon is rated without the unlock test, and its stored index must lie inside the
  // list.
  float bestRate = DamagePerSecond(weapons[static_cast<std::size_t>(equipped)], progress, equipped);
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const auto id = static_cast<std::int32_t>(i);
    if (!Unlocked(weapons[i], round)) continue;
    if (const float rate = DamagePerSecond(weapons[i], progress, id); rate > bestRate) {
      best = id;
      bestRate = rate;
    }
  }
  if (best != equipped) {
    const horde::Weapon& w = weapons[static_cast<std::size_t>(best)];
    // With 80 gold and a better weapon at 100 the step comes back empty, even when an upgrade
    // could be paid.
    if (w.weaponPrice == 0 || progress.IsWeaponPurchased(Id(best)) || gold >= w.weaponPrice)
      step.equip = best;
    // Otherwise the gold is kept for it.
    return step;
  }
  step.upgrade = gold >= game.IncreaseDamagePrice();
  return step;
}

void ShopDirectly(const horde::GameResources& game, horde::PlayerprefsManager& progress) {
  const std::vector<horde::Weapon>& weapons = game.weapons.weapons;
  // Each step changes what the next one is judged by, so it is worked out afresh. An upgrade must
  // cost something for the loop to end.
  for (ShopStep step = NextGreedyStep(game, progress); step.any();
       step = NextGreedyStep(game, progress)) {
    if (step.equip) {
      const std::int32_t i = *step.equip;
      const horde::Weapon& w = weapons[static_cast<std::size_t>(i)];
      if (w.weaponPrice != 0 && !progress.IsWeaponPurchased(Id(i))) {
        // The shop writes the gold before the owned mark.
        progress.PlayerGold(progress.PlayerGold() - w.weaponPrice);
        progress.SelectedWeapon(i);
        progress.PurhcaseWeapon(Id(i));
      } else {
        progress.SelectedWeapon(i);
      }
    } else {
      const std::int32_t i = progress.SelectedWeapon();
      progress.PlayerGold(progress.PlayerGold() - game.IncreaseDamagePrice());
      progress.IncreaseExtraWeaponDamage(Id(i), weapons[static_cast<std::size_t>(i)]);
    }
  }
}

void PrepareProgress(std::int32_t wonRounds, ShopStrategy strategy,
                     const horde::GameResources& game, horde::PlayerprefsManager& progress) {
  for (std::int32_t round = 0; round < wonRounds; ++round) {
    // Stored before shopping, because the unlock test reads it. With 3 rounds won and 1 tutorial
    // round, the greedy shop opens in rounds 1 and 2, and rewards are added in 0, 1 and 2.
    progress.CurrentRound(round);
    if (strategy == ShopStrategy::Greedy && round >= game.RoundCountFoTutorial())
      ShopDirectly(game, progress);
    progress.PlayerGold(progress.PlayerGold() + game.RoundPrice());
  }
  // The last reward stays unspent.
  progress.CurrentRound(wonRounds);
}

}  // namespace content
