#include "game/LevelManager.h"

#include <algorithm>

#include "progress/PlayerprefsManager.h"

namespace horde {

engine::Ref<LevelManager> LevelManager::Instance;

void LevelManager::Awake() { engine::RegisterSingleInstance(*this, Instance); }

void LevelManager::Init() {
  // 40 units in the first round, 2 more per round won, 100 from the 30th on.
  const std::int32_t round = PlayerprefsManager::Instance->CurrentRound();
  // The stored round reads within 0 to 60 (PlayerprefsManager), so the doubling cannot overflow.
  levelDistance = static_cast<float>(2 * std::min(round, 30) + 40);
}

}  // namespace horde
