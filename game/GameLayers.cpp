/*
 * Enters the header's three layer constants in the engine's table under fixed names.
 */
#include "game/GameLayers.h"

#include "platform/object.h"

namespace horde {

void RegisterGameLayers() {
  engine::NameLayer(kPlayerLayer, "Player");
  engine::NameLayer(kOpponentLayer, "Opponent");
  engine::NameLayer(kEnvironmentLayer, "Environment");
}

}  // namespace horde
