// How the headless game's bot spends its gold between rounds. The greedy rule: equip the
// unlocked weapon with the most damage a second (its upgrades counted), buying it when it is
// not owned; while that weapon costs more than the gold there is, keep the gold for it;
// otherwise buy damage upgrades for the equipped weapon while the gold lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace horde {
class GameResources;
class PlayerprefsManager;
}  // namespace horde

namespace content {

enum class ShopStrategy { None, Greedy };

// "none" or "greedy"; false for anything else.
bool ParseShopStrategy(std::string_view text, ShopStrategy& out);
const char* ShopStrategyName(ShopStrategy s);

// The next purchase the greedy rule wants, one step at a time, so the bot can tap it and look
// at the stored progress again.
struct ShopStep {
  std::optional<std::int32_t> equip;  // select this weapon, buying it first when not owned
  bool upgrade = false;               // one damage upgrade for the equipped weapon
  bool any() const { return equip.has_value() || upgrade; }
};
ShopStep NextGreedyStep(const horde::GameResources& game,
                        const horde::PlayerprefsManager& progress);

// Spends the gold by the greedy rule straight on the store, as the shop's buttons would.
void ShopDirectly(const horde::GameResources& game, horde::PlayerprefsManager& progress);

// Writes the progress of a fresh player who has won `wonRounds` rounds and shopped by
// `strategy` at the menu before each of them (the tutorial's menu has no shop).
void PrepareProgress(std::int32_t wonRounds, ShopStrategy strategy,
                     const horde::GameResources& game, horde::PlayerprefsManager& progress);

}  // namespace content
