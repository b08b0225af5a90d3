// The game's layers: the player's body, the zombies and the road each on their own, so the
// grenade's blast asks for zombies only. The opponent layer's mask is 1 << 9 = 512.
#pragma once

namespace horde {

inline constexpr int kPlayerLayer = 8;
inline constexpr int kOpponentLayer = 9;
inline constexpr int kEnvironmentLayer = 10;

// Names them "Player", "Opponent" and "Environment" in the engine's layer table. Once at
// set-up, before anything asks for a layer by name; calling it again changes nothing.
void RegisterGameLayers();

}  // namespace horde
