// One opponent: set-up, hit points and masks by round, homing and walking, falling behind,
// wounds, death, attacks, and standing still when the round is not running.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/environment/world_fixture.h"

namespace roadtest {
namespace {

using horde::OpponentAttackType;
using horde::SingleOpponent;

class SingleOpponentTest : public WorldFixture {};

// Checks what Init leaves on a new opponent. The box is 1.5 high with its centre at 0.75, so its
// underside is level with the feet, and round 3 gives 3 + 1 = 4 hit points.
TEST_F(SingleOpponentTest, SetUpMarksItAsAnOpponentWithATriggerAtItsFeet) {
  SetRound(3);
  SingleOpponent& o = MakeOpponent({0, 0, 10}, OpponentAttackType::Player, 0.03f, "brute");
  EXPECT_EQ(o.gameObject().layer, 9);
  // Layer 9 is bit 1 << 9 = 512, the mask the death test passes to its overlap query.
  EXPECT_EQ(engine::LayerBit(o.gameObject().layer), 512);
  EXPECT_EQ(o.gameObject().tag, "Opponent");
  ASSERT_TRUE(o.thisCollider);
  EXPECT_EQ(&o.thisCollider->gameObject(), &o.gameObject());
  EXPECT_TRUE(o.thisCollider->isTrigger);
  EXPECT_TRUE(o.thisCollider->enabled);
  EXPECT_TRUE(Near(o.thisCollider->size, Vec3(0.25f, 1.5f, 0.25f), 0));
  EXPECT_TRUE(Near(o.thisCollider->center, Vec3(0, 0.75f, 0), 0));
  ASSERT_TRUE(o.thisAnimator);
  EXPECT_EQ(o.thisAnimator.get(), o.GetComponent<engine::Animator>());
  EXPECT_EQ(o.thisAnimator->CurrentStateName(), "Idle1");
  EXPECT_EQ(o.opponentAttackType, OpponentAttackType::Player);
  EXPECT_FLOAT_EQ(o.walkSpeed, 0.03f);
  EXPECT_EQ(o.thisOpponent, Record("brute", 0.03f));
  EXPECT_FLOAT_EQ(o.oppLife, 4);  // from the round, not the record's 999
  EXPECT_FALSE(o.isDead);
}

// Expected life is the round plus one, but no more than ten for each weapon.
struct LifeCase {
  int round;
  int weapons;
  float life;
};

class HitPoints : public WorldFixture, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(HitPoints, GrowOnePerRoundUpToTenPerWeapon) {
  SetRound(GetParam().round);
  SetWeapons(GetParam().weapons);
  EXPECT_FLOAT_EQ(MakeOpponent({0, 0, 5}, OpponentAttackType::Forward).oppLife, GetParam().life);
}

// Round 48 with five weapons gives 49, round 49 meets the limit of 50 exactly, and round 59 would
// give 60 but is held at 50. Round 20 with one weapon is cut from 21 to 10.
INSTANTIATE_TEST_SUITE_P(SingleOpponent, HitPoints,
                         ::testing::Values(LifeCase{0, 6, 1}, LifeCase{9, 6, 10},
                                           LifeCase{48, 5, 49}, LifeCase{49, 5, 50},
                                           LifeCase{59, 5, 50}, LifeCase{20, 1, 10}),
                         [](const auto& info) {
                           return "round" + std::to_string(info.param.round) + "_weapons" +
                                  std::to_string(info.param.weapons);
                         });

struct MaskCase {
  int round;
  int masks;
  std::set<int> worn;  // every mask index that can be drawn, and no other
};

class Masks : public WorldFixture, public ::testing::WithParamInterface<MaskCase> {};

// Makes 60 opponents from fixed seeds and collects the masks they wear. The sets must be equal, so
// a mask that never comes up fails the test just as one drawn too early does.
TEST_P(Masks, EveryFiveRoundsOneMoreMaskCanBeWorn) {
  SetRound(GetParam().round);
  SetMasks(GetParam().masks);
  std::set<int> worn;
  for (int seed = 1; seed <= 60; ++seed) {
    e.random().Seed(static_cast<std::uint64_t>(seed));
    SingleOpponent& o = MakeOpponent({0, 0, 5}, OpponentAttackType::Forward);
    auto* face = o.maskParent->GetComponent<engine::SpriteRenderer>();
    worn.insert(MaskIndexOf(face->sprite));
    EXPECT_EQ(face->material, resources->spriteFogMat);
    o.gameObject().Destroy();
  }
  EXPECT_EQ(worn, GetParam().worn);
}

// The choice is the first round / 5 + 1 masks in whole numbers, limited to those that exist: round
// 9 allows two, round 10 three. Round 20 would allow five but only three are there, and round 30
// with a single mask still leaves just index 0.
INSTANTIATE_TEST_SUITE_P(SingleOpponent, Masks,
                         ::testing::Values(MaskCase{0, 3, {0}}, MaskCase{4, 3, {0}},
                                           MaskCase{5, 3, {0, 1}}, MaskCase{9, 10, {0, 1}},
                                           MaskCase{10, 10, {0, 1, 2}}, MaskCase{20, 3, {0, 1, 2}},
                                           MaskCase{30, 1, {0}}));

TEST_F(SingleOpponentTest, TheMaskIsEnlargedAndStaysSoWhileTurningToTheCamera) {
  const horde::Opponent record = Record("runner");
  // Instantiated by hand, not through MakeOpponent, so that the mask's scale can be read before
  // Init enlarges it.
  GameObject& copy =
      e.scene().Instantiate(*record.opponentPrefab, Vec3(0, 0, 5), engine::Quat(1, 0, 0, 0));
  auto& o = *copy.GetComponent<SingleOpponent>();
  const Vec3 before = o.maskParent->transform().localScale;
  o.Init(OpponentAttackType::Forward, record);
  EXPECT_TRUE(Near(o.maskParent->transform().localScale, before * 1.25f));
  h.Step();  // the camera-facing pivot mirrors itself when it first runs
  EXPECT_TRUE(Near(o.maskParent->transform().localScale, before * 1.25f));
  // The mirroring shows only in the world scale, as a negative x; the mask's own local scale keeps
  // its 1.25 enlargement.
  EXPECT_TRUE(Near(o.maskParent->transform().lossyScale(), Vec3(-1.25f, 1.25f, 1.25f) * before));
}

// With an empty mask list Init must still run to its end: the tag is set although the face gets no
// material.
TEST_F(SingleOpponentTest, WithoutMasksTheHeadStaysBare) {
  resources->masks.masks.clear();
  SingleOpponent& o = MakeOpponent({0, 0, 5}, OpponentAttackType::Forward);
  EXPECT_EQ(o.maskParent->GetComponent<engine::SpriteRenderer>()->material, nullptr);
  EXPECT_EQ(o.gameObject().tag, "Opponent");
}

// The stride goes down as the physics step goes up: 0.05 * 0.02 / step, so a step of 0.01 gives
// 0.1 and a step of 0.04 gives 0.025.
struct StepCase {
  float physicsStep;  // seconds
  float stride;       // world units per step for a walkSpeed of 0.05
};

class HomingStride : public WorldFixture, public ::testing::WithParamInterface<StepCase> {};

// Calls FixedUpdate directly, so each pass of the loop is exactly one stride. The player stands at
// height 1 and the opponent at 0, which shows that homing ignores the difference in height.
TEST_P(HomingStride, HomesStraightAtThePlayerAndFacesIt) {
  e.time().fixedDeltaTime = GetParam().physicsStep;
  Play();
  PlacePlayer({0, 1, 0});
  SingleOpponent& o = MakeOpponent({3, 0, 4}, OpponentAttackType::Player, 0.05f);
  Vec3 previous = o.transform().position();
  int steps = 0;
  // The limit only keeps the test from hanging if homing never ends.
  while (steps < 1000) {
    o.FixedUpdate();
    ++steps;
    // Leaves before measuring, because this call no longer homes; previous still holds the place
    // reached by the last homing stride.
    if (o.opponentAttackType != OpponentAttackType::Player) break;
    const Vec3 now = o.transform().position();
    EXPECT_NEAR(glm::length(now - previous), GetParam().stride, 1e-4f);
    EXPECT_FLOAT_EQ(now.y, 0);  // keeps its own height
    // On the straight line to the player, facing it.
    EXPECT_NEAR(now.x / now.z, 0.75f, 1e-3f);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(o.transform().forward(), glm::normalize(Vec3(-now.x, 0, -now.z))), 1,
                1e-4f);
    previous = now;
  }
  // It stops homing less than a quarter unit ahead and walks on down the road.
  EXPECT_EQ(o.opponentAttackType, OpponentAttackType::Forward);
  // The position is checked before each move, so the last homing stride began at 0.25 or more
  // ahead and ended below it. It can therefore have overshot that line by no more than one stride.
  EXPECT_LT(previous.z, 0.25f);
  EXPECT_GE(previous.z, 0.25f - GetParam().stride);
}

INSTANTIATE_TEST_SUITE_P(SingleOpponent, HomingStride,
                         ::testing::Values(StepCase{0.02f, 0.05f}, StepCase{0.01f, 0.1f},
                                           StepCase{0.04f, 0.025f}),
                         [](const auto& info) {
                           return "step" +
                                  std::to_string(std::lround(info.param.physicsStep * 1000)) + "ms";
                         });

// The opponent is about 0.42 from the player with a stride of 1, so a full stride would carry it
// past. It must land exactly on the player, and only the following call, which finds it level,
// ends the homing.
TEST_F(SingleOpponentTest, HomingLandsOnThePlayerWithoutPassingIt) {
  Play();
  PlacePlayer({0.5f, 0, 2});
  SingleOpponent& o = MakeOpponent({0.8f, 0, 2.3f}, OpponentAttackType::Player, 1.0f);
  o.FixedUpdate();
  EXPECT_TRUE(Near(o.transform().position(), Vec3(0.5f, 0, 2), 0));
  o.FixedUpdate();  // now level with the player: it walks on
  EXPECT_EQ(o.opponentAttackType, OpponentAttackType::Forward);
}

TEST_F(SingleOpponentTest, HomingEndsOnlyUnderAQuarterUnitAhead) {
  Play();
  PlacePlayer({0, 0, 10});
  SingleOpponent& atQuarter = MakeOpponent({1, 0, 10.25f}, OpponentAttackType::Player);
  SingleOpponent& justUnder = MakeOpponent({1, 0, 10.24f}, OpponentAttackType::Player);
  atQuarter.CheckPosition();
  justUnder.CheckPosition();
  EXPECT_EQ(atQuarter.opponentAttackType, OpponentAttackType::Player);
  EXPECT_EQ(justUnder.opponentAttackType, OpponentAttackType::Forward);
}

// A walk speed of 0 keeps both where they were put, exactly 0.5 and about 0.51 behind the player,
// so only the comparison decides which one goes.
TEST_F(SingleOpponentTest, RemovedOnlyMoreThanHalfAUnitBehind) {
  Play();
  PlacePlayer({0, 0, 10});
  const engine::Ref<GameObject> atHalf =
      MakeOpponent({0, 0, 9.5f}, OpponentAttackType::Forward, 0).gameObject().ref();
  const engine::Ref<GameObject> past =
      MakeOpponent({0, 0, 9.49f}, OpponentAttackType::Forward, 0).gameObject().ref();
  h.Step();  // components first run at the end of their first frame
  ASSERT_TRUE(past);
  h.Step();
  EXPECT_TRUE(atHalf);
  EXPECT_FALSE(past);
}

// Of the 101 frames 100 move it, so it covers 100 * 0.05 = 5 and ends at 25. The z check allows
// for rounding that adds up over the steps; x must not change by even one bit.
TEST_F(SingleOpponentTest, WalkingForwardKeepsItsSidewaysPlaceExactly) {
  Play();
  SingleOpponent& o = MakeOpponent({1.2345f, 0, 30}, OpponentAttackType::Forward, 0.05f);
  h.Step(101);  // the first frame only starts it
  EXPECT_EQ(o.transform().position().x, 1.2345f);
  EXPECT_NEAR(o.transform().position().z, 25, 1e-3f);
  EXPECT_NEAR(o.transform().forward().z, -1, 1e-5f);
}

TEST_F(SingleOpponentTest, AnIdleOpponentStandsInIdle1) {
  Play();
  SingleOpponent& o = MakeOpponent({0, 0, 5}, OpponentAttackType::Idle);
  h.Step();
  // Puts it in a walking pose first, so that finding Idle1 afterwards proves FixedUpdate set it
  // back.
  o.thisAnimator->Play("Walk1");
  const Vec3 at = o.transform().position();
  o.FixedUpdate();
  EXPECT_EQ(o.thisAnimator->CurrentStateName(), "Idle1");
  EXPECT_TRUE(Near(o.transform().position(), at, 0));
}

TEST_F(SingleOpponentTest, WaitsInIdle1UntilTheRoundThenWalksOrRuns) {
  std::set<std::string> gaits;
  for (int seed = 1; seed <= 12; ++seed) {
    e.random().Seed(static_cast<std::uint64_t>(seed));
    // The previous pass left the game playing, so the state is put back before the next opponent
    // is made.
    game->gameState = horde::GameState::Start;
    SingleOpponent& o = MakeOpponent({0, 0, 5}, OpponentAttackType::Forward);
    h.Step(30);
    EXPECT_TRUE(Near(o.transform().position(), Vec3(0, 0, 5), 0));
    EXPECT_EQ(o.thisAnimator->CurrentStateName(), "Idle1");
    Play();
    h.Step();
    gaits.insert(o.thisAnimator->CurrentStateName());
    o.gameObject().Destroy();
    h.Step();
  }
  // The twelve seeds must produce both gaits and no other state.
  EXPECT_EQ(gaits, (std::set<std::string>{"Walk1", "Run1"}));
}

// Life goes from 1.5 to 0.5 and then to exactly 0, values a float holds without error. The first
// hit returns false, the second true, and each leaves one splash.
TEST_F(SingleOpponentTest, EveryHitSpillsBloodAndOnlyZeroOrLessKills) {
  SingleOpponent& o = MakeOpponent({2, 0, 5}, OpponentAttackType::Forward);
  o.oppLife = 1.5f;
  EXPECT_FALSE(o.OpponentGetHit(1));
  EXPECT_FLOAT_EQ(o.oppLife, 0.5f);
  EXPECT_FALSE(o.isDead);
  EXPECT_EQ(CountNamed("blood_splash"), 1);
  EXPECT_TRUE(o.OpponentGetHit(0.5f));  // exactly 0 left
  EXPECT_EQ(CountNamed("blood_splash"), 2);
  // The splashes are found among the root objects, not under the opponent. They share its x and z,
  // while their height may be anywhere from 0 to 1.
  for (GameObject* root : e.scene().Roots()) {
    if (root->name != "blood_splash") continue;
    const Vec3 p = root->transform().position();
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.z, 5);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 1);
    EXPECT_EQ(root->transform().parent(), nullptr);
  }
}

TEST_F(SingleOpponentTest, DeathSwitchesTheTriggerOffAtOnceAndRemovesItASecondLater) {
  Play();
  SingleOpponent& o = MakeOpponent({0, 0, 5}, OpponentAttackType::Forward, 0.05f);
  const engine::Ref<GameObject> body = o.gameObject().ref();
  h.Step();
  // Marks the physics state dirty before each query, so the second call sees that the trigger has
  // been switched off even though no frame has passed.
  auto query = [&] {
    e.physics().MarkDirty();
    return e.physics().OverlapBox(Vec3(0, 1, 5), Vec3(2, 2, 2), engine::Quat(1, 0, 0, 0), 512);
  };
  ASSERT_EQ(query().size(), 1u);
  o.oppLife = 1;
  ASSERT_TRUE(o.OpponentGetHit(3));
  EXPECT_TRUE(o.isDead);
  EXPECT_FALSE(o.thisCollider->enabled);
  EXPECT_TRUE(query().empty());
  const std::string death = o.thisAnimator->CurrentStateName();
  // Searching backwards from position 0 can only match at the start, so this tests that the state
  // name begins with Death.
  EXPECT_EQ(death.rfind("Death", 0), 0u) << death;
  // The play count would reveal a restarted death animation even if the same state were chosen
  // again.
  const std::uint64_t plays = o.thisAnimator->playCount();

  // A second killing hit starts no second death.
  h.Step(10);
  EXPECT_TRUE(o.OpponentGetHit(3));
  EXPECT_EQ(o.thisAnimator->playCount(), plays);
  const Vec3 at = o.transform().position();
  // 47 frames after the first killing hit is 0.94 seconds, so the body is still there. Five more
  // make 1.04 and it is gone, which also shows that the second hit at frame 10 did not restart the
  // one-second delay.
  h.Step(37);
  EXPECT_TRUE(Near(o.transform().position(), at, 0)) << "a dying opponent does not move";
  EXPECT_TRUE(body);
  h.Step(5);
  EXPECT_FALSE(body) << "gone one second after the killing hit";
}

// With 200 seeds each death is expected about 50 times; requiring more than 25 allows for chance
// yet fails if one is rarely picked.
TEST_F(SingleOpponentTest, DiesInEachOfTheFourWays) {
  std::map<std::string, int> deaths;
  for (int seed = 1; seed <= 200; ++seed) {
    e.random().Seed(static_cast<std::uint64_t>(seed));
    SingleOpponent& o = MakeOpponent({0, 0, 5}, OpponentAttackType::Forward);
    o.OpponentGetHit(10000);
    ++deaths[o.thisAnimator->CurrentStateName()];
    o.gameObject().Destroy();
    h.Step();
  }
  ASSERT_EQ(deaths.size(), 4u);
  for (const char* name : {"Death1", "Death2", "Death3", "Death4"})
    EXPECT_GT(deaths[name], 25) << name;
}

// Half the attacks are bites and the two other attacks share the rest, so 400 tries should give
// about 200, 100 and 100, each within 40. An attack also turns the opponent Idle, which ends its
// homing.
TEST_F(SingleOpponentTest, AttacksByBitingHalfTheTime) {
  Play();
  std::map<std::string, int> attacks;
  const int tries = 400;
  for (int seed = 1; seed <= tries; ++seed) {
    e.random().Seed(static_cast<std::uint64_t>(seed));
    SingleOpponent& o = MakeOpponent({0, 0, 0.5f}, OpponentAttackType::Player);
    o.OpponentAttacked();
    EXPECT_EQ(o.opponentAttackType, OpponentAttackType::Idle);
    ++attacks[o.thisAnimator->CurrentStateName()];
    o.gameObject().Destroy();
    h.Step();
  }
  ASSERT_EQ(attacks.size(), 3u);
  EXPECT_NEAR(attacks["Bite1"], tries / 2, tries / 10);
  EXPECT_NEAR(attacks["Attack1"], tries / 4, tries / 10);
  EXPECT_NEAR(attacks["Attack2"], tries / 4, tries / 10);
}

// Covers three cases after the player's death: one opponent that has just attacked, one that was
// homing, and one a full unit behind. The first two must hold both place and animation, while the
// third is still removed.
TEST_F(SingleOpponentTest, AfterThePlayersDeathOpponentsFreezeButStillDropOutBehind) {
  Play();
  PlacePlayer({0, 0, 10});
  SingleOpponent& ahead = MakeOpponent({1, 0, 14}, OpponentAttackType::Forward);
  SingleOpponent& homing = MakeOpponent({-1, 0, 12}, OpponentAttackType::Player);
  h.Step();
  // The attack makes it Idle, and an Idle opponent returns to Idle1 while the round runs. Finding
  // the attack pose unchanged later shows that this no longer happens once the player is dead.
  ahead.OpponentAttacked();
  player->isDead = true;
  const engine::Ref<GameObject> behind =
      MakeOpponent({0, 0, 9}, OpponentAttackType::Forward).gameObject().ref();
  const std::string pose = ahead.thisAnimator->CurrentStateName();
  const std::string gait = homing.thisAnimator->CurrentStateName();
  const Vec3 a = ahead.transform().position(), b = homing.transform().position();
  h.Step(50);
  EXPECT_TRUE(Near(ahead.transform().position(), a, 0));
  EXPECT_TRUE(Near(homing.transform().position(), b, 0));
  EXPECT_EQ(ahead.thisAnimator->CurrentStateName(), pose);
  EXPECT_EQ(homing.thisAnimator->CurrentStateName(), gait);
  EXPECT_FALSE(behind);
}

// The opponent behind is 2 units back, well past the half unit at which it would be removed during
// play, yet it must stay once the state is GameEnd.
TEST_F(SingleOpponentTest, AfterAWinNothingMovesOrDropsOut) {
  PlacePlayer({0, 0, 10});
  SingleOpponent& ahead = MakeOpponent({0, 0, 14}, OpponentAttackType::Forward);
  const engine::Ref<GameObject> behind =
      MakeOpponent({0, 0, 8}, OpponentAttackType::Forward).gameObject().ref();
  game->gameState = horde::GameState::GameEnd;
  h.Step(50);
  EXPECT_TRUE(Near(ahead.transform().position(), Vec3(0, 0, 14), 0));
  EXPECT_TRUE(behind);
}

}  // namespace
}  // namespace roadtest
