/*
 * Places opponents ahead of the player, first an opening set and then pack after pack while the
 * round is played, until the player is dead. SpawnOpponents is the coroutine that drives the rest.
 * The two spawn methods leave a position in calculatedNewOpponentPos; PlaceOpponent reads it,
 * draws a catalogue record, creates the object and initialises it. The draw relies on
 * totalOppCount, which the coroutine sets before placing anything.
 */
#include "opponents/OpponentManager.h"

#include <cmath>

#include "game/GameManager.h"
#include "game/GameResources.h"
#include "opponents/SingleOpponent.h"
#include "platform/engine.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"

namespace horde {

namespace {

// Packs placed during play always come this far ahead of the player.
constexpr float kPackDistance = 20;
// From this stored round on a pack fills the lane at a fixed spacing instead of a fixed count.
constexpr std::int32_t kSpacedPacksRound = 5;
// Only opponents placed this close to the player's line may home in on it.
constexpr float kHomingReach = 2;

PlayerController& Player() { return *GameManager::Instance->playerController; }

}  // namespace

engine::Routine OpponentManager::SpawnOpponents() {
  totalOppCount = static_cast<std::int32_t>(GameResources::Instance->opponents.opponents.size());
  // Must come before the opening set: new opponents go under the same parent and would be
  // destroyed too.
  DestroyDummyOpponents();
  InitialOpponents();
  for (;;) {
    if (Player().isDead) co_return;
    if (GameManager::Instance->gameState == GameState::Playing) {
      SpawnOpponentPack(kPackDistance);
      co_await engine::WaitForSeconds(engine().random().Range(opponentSpawningTreshold - 0.5f,
                                                              opponentSpawningTreshold + 0.5f));
    }
    // Also reached while the round is not running; without this wait the loop would spin without
    // ever handing control back.
    co_await engine::WaitForEndOfFrame{};
  }
}

void OpponentManager::InitialOpponents() {
  SpawnSingleOpponent(initialOpponentPlayerDistance * 0.5f);
  SpawnOpponentPack(initialOpponentPlayerDistance * 0.75f);
  SpawnOpponentPack(initialOpponentPlayerDistance);
}

void OpponentManager::SpawnSingleOpponent(float distanceToPlayer) {
  const engine::Vec3 player = Player().transform().position();
  calculatedNewOpponentPos = engine::Vec3(player.x, 0, player.z + distanceToPlayer);
  PlaceOpponent();
}

void OpponentManager::SpawnOpponentPack(float distanceToPlayer) {
  const float limit = Player().sideWayWalkLimitation;
  const std::int32_t round = PlayerprefsManager::Instance->CurrentRound();
  if (round < kSpacedPacksRound) {
    // Three or four, as the upper bound is exclusive; the row starts at the left limit and stops
    // short of the right one.
    opponentCountOnSingleSpawn = static_cast<float>(engine().random().Range(3, 5));
  } else {
    // The divisor becomes the spacing below: with a limit of 5 and a draw of 4, the count is 2.5
    // and the spacing 4, so three opponents stand at -5, -1 and 3 from the player's x.
    opponentCountOnSingleSpawn = 2 * limit / static_cast<float>(engine().random().Range(3, 5));
  }
  opponentDistanceToEachOtherOnSingleSpawn = 2 * limit / opponentCountOnSingleSpawn;
  if (!(opponentCountOnSingleSpawn > 0)) return;
  // A fractional count rounds up: the row keeps going while i is below the count.
  for (int i = 0; static_cast<float>(i) < opponentCountOnSingleSpawn; ++i) {
    const engine::Vec3 player = Player().transform().position();
    calculatedNewOpponentPos = engine::Vec3(
        player.x - limit + static_cast<float>(i) * opponentDistanceToEachOtherOnSingleSpawn, 0,
        player.z + distanceToPlayer);
    PlaceOpponent();
  }
}

void OpponentManager::PlaceOpponent() {
  selectedRandomOpp = GetRandomOpponent();
  engine::Transform* parent = opponentsParent ? &opponentsParent->transform() : nullptr;
  engine::GameObject& created =
      engine().scene().Instantiate(*selectedRandomOpp.opponentPrefab, calculatedNewOpponentPos,
                                   engine::Quat(1, 0, 0, 0), parent);
  lastSpawnedOpponent = created.ref();
  // Turned to face the oncoming player.
  created.transform().setLocalEulerAngles(engine::Vec3(0, 180, 0));
  if (SingleOpponent* opponent = created.GetComponent<SingleOpponent>())
    opponent->Init(ChooseAttackType(created.transform().position().x), selectedRandomOpp);
}

// Half the draws give Forward whatever the position; the others home in only when closer than the
// reach, so an offset of exactly 2 stays Forward.
OpponentAttackType OpponentManager::ChooseAttackType(float opponentX) {
  if (engine().random().Range(0, 2) == 0) return OpponentAttackType::Forward;
  const float playerX = Player().transform().position().x;
  return std::abs(opponentX - playerX) < kHomingReach ? OpponentAttackType::Player
                                                      : OpponentAttackType::Forward;
}

Opponent OpponentManager::GetRandomOpponent() {
  const auto& all = GameResources::Instance->opponents.opponents;
  return all[static_cast<std::size_t>(engine().random().Range(0, totalOppCount))];
}

void OpponentManager::DestroyDummyOpponents() {
  if (!opponentsParent) return;
  engine::Transform& parent = opponentsParent->transform();
  // Counts down so that the indexes still to visit stay valid if a child leaves the list.
  for (int i = parent.childCount() - 1; i >= 0; --i) parent.GetChild(i).gameObject().Destroy();
}

}  // namespace horde
