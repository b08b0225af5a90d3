// The spawner: an opening set of opponents at set-up, then a pack 20 units ahead about once a
// second while the round runs and the player lives.
#pragma once

#include <cstdint>

#include "game/Catalogues.h"
#include "opponents/SingleOpponent.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace horde {

class OpponentManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> opponentsParent;
  std::int32_t totalOppCount = 0;
  engine::Ref<engine::GameObject> lastSpawnedOpponent;
  engine::Vec3 calculatedNewOpponentPos{0, 0, 0};
  float initialOpponentPlayerDistance = 15;            // world units
  float opponentSpawningTreshold = 1;                  // seconds
  float opponentCountOnSingleSpawn = 3;                // may be fractional
  float opponentDistanceToEachOtherOnSingleSpawn = 0;  // world units
  Opponent selectedRandomOpp;

  // The spawning routine; hosted by the game controller.
  engine::Routine SpawnOpponents();
  void InitialOpponents();
  void SpawnSingleOpponent(float distanceToPlayer);
  void SpawnOpponentPack(float distanceToPlayer);
  Opponent GetRandomOpponent();
  void DestroyDummyOpponents();

 private:
  // Draws a record and creates, turns and sets up one opponent at calculatedNewOpponentPos.
  void PlaceOpponent();
  // Forward or Player: only opponents placed close to the player's line may home in.
  OpponentAttackType ChooseAttackType(float opponentX);
};

}  // namespace horde
