// Steering and the dispatch of touches: which half, which phase, which finger, the swipe
// threshold, the lane limits, the lean and the forward run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using engine::Touch;
using engine::Vec2;
using engine::Vec3;
using horde::GameState;
using horde::PlayerController;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;
using Dir = PlayerController::PlayerSideWayMoveDirection;

constexpr float kStep = 0.05f;  // sidewayWalkSpeed

const Vec2 L = GameFixture::LeftHalf();
const Vec2 R = GameFixture::RightHalf();
// Ten pixels in one frame is past the 4.8 pixel threshold, so a single Moved with this delta sets
// the direction.
const Vec2 kFastRight{10, 0};
const Vec2 kFastLeft{-10, 0};

Touch B(int f, Vec2 at) { return GameFixture::Began(f, at); }
Touch M(int f, Vec2 at, Vec2 d) { return GameFixture::Moved(f, at, d); }
Touch S(int f, Vec2 at) { return GameFixture::Stationary(f, at); }
Touch E(int f, Vec2 at) { return GameFixture::Ended(f, at); }
Touch C(int f, Vec2 at) { return GameFixture::Canceled(f, at); }

// Each inner list of `frames` holds the touches of one frame, in the order they are reported; an
// empty inner list is a frame without any touch.
struct TouchCase {
  std::string name;
  std::int32_t weapon;
  bool playing;  // the round already runs
  std::vector<std::vector<Touch>> frames;
  Dir direction;     // afterwards
  // A net count, right positive and left negative, so opposite steps cancel: a step right and a
  // step left in the same frame give 0.
  int sideSteps;     // signed sideways steps taken
  // -1 means no finger has begun on the left yet. Lifting the finger does not bring -1 back.
  int swipeTouchId;  // afterwards
  int roundsSpent;   // shots fired
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class TouchHandling : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchHandling, StepsFiresAndRemembersTheSteeringFinger) {
  const TouchCase& c = GetParam();
  FixtureOptions options;
  options.selectedWeapon = c.weapon;
  GameFixture g(options);
  g.Step();
  if (c.playing) g.game->gameState = GameState::Playing;
  // Compared as a difference, so the test does not depend on where the player starts.
  const float x0 = g.player->transform().position().x;
  const std::int32_t rounds = g.player->leftAmmoInCurrentMag;
  for (const auto& frame : c.frames) g.Frame(frame);

  EXPECT_EQ(g.player->currentMoveDirection, c.direction);
  EXPECT_NEAR(g.player->transform().position().x - x0, c.sideSteps * kStep, 1e-4);
  EXPECT_EQ(g.player->swipeTouchId, c.swipeTouchId);
  // The drop in loaded rounds equals the shots fired as long as no reload happens; the rows fire
  // at most once, well within a magazine.
  EXPECT_EQ(rounds - g.player->leftAmmoInCurrentMag, c.roundsSpent);
}

// Still on the left half, since the height on the screen does not decide the half.
const Vec2 L2 = L + Vec2(0, 100);
const std::int32_t kAuto = GameFixture::kRifle;
const std::int32_t kPistol = GameFixture::kPistol;

// Once a direction is set, each Moved or Stationary touch that steers takes one step, including
// the one that turns: the first row gets 1 from the swipe and 3 from holding, so 4. Began and
// Ended take none. With two fingers on the left both step, though the id kept is that of the last
// to begin. The rows with a pistol separate a Began, which fires any gun, from a held finger,
// which fires an automatic one.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchHandling,
    testing::Values(
        TouchCase{"FastSwipeRightThenHoldKeepsSliding",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastRight)}, {S(0, L)}, {S(0, L)}, {S(0, L)}},
                  Dir::Right,
                  4,
                  0,
                  0},
        TouchCase{
            "FastSwipeLeft", kAuto, true, {{B(3, L)}, {M(3, L, kFastLeft)}}, Dir::Left, -1, 3, 0},
        TouchCase{"SlowDragNeverTurns",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, {4, 0})}, {M(0, L, {4, 0})}, {M(0, L, {-4, 0})}},
                  Dir::None,
                  0,
                  0,
                  0},
        // A hundredth of 480 pixels is 4.8: only faster than that turns.
        TouchCase{"ExactlyTheThresholdDoesNotTurn",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, {4.8f, 0})}, {M(0, L, {-4.8f, 0})}},
                  Dir::None,
                  0,
                  0,
                  0},
        TouchCase{"JustPastTheThresholdTurns",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, {4.9f, 0})}},
                  Dir::Right,
                  1,
                  0,
                  0},
        TouchCase{"SlowMovesKeepTheLastDirection",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastLeft)}, {M(0, L, {3, 0})}, {M(0, L, {3, 0})}},
                  Dir::Left,
                  -3,
                  0,
                  0},
        TouchCase{"MovingWithoutABeganDoesNothing",
                  kAuto,
                  true,
                  {{M(0, L, kFastRight)}, {S(0, L)}},
                  Dir::None,
                  0,
                  -1,
                  0},
        TouchCase{"EndedOnTheLeftStopsSteering",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastRight)}, {E(0, L)}, {M(0, L, kFastRight)}},
                  Dir::None,
                  1,
                  0,
                  0},
        TouchCase{"CanceledOnTheLeftChangesNothing",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastRight)}, {C(0, L)}},
                  Dir::Right,
                  1,
                  0,
                  0},
        TouchCase{"NoTouchStopsSteering",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastRight)}, {}},
                  Dir::None,
                  1,
                  0,
                  0},
        TouchCase{"ThreeTouchesStopSteeringAndDoNotFire",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastRight)}, {S(0, L), B(1, R), B(2, R)}},
                  Dir::None,
                  1,
                  0,
                  0},
        TouchCase{"TwoFingersOnTheLeftStepTwiceAFrame",
                  kAuto,
                  true,
                  {{B(0, L), B(1, L2)}, {M(0, L, kFastRight), M(1, L2, kFastRight)}},
                  Dir::Right,
                  2,
                  1,
                  0},
        TouchCase{"EachFingerMayTurnInTurn",
                  kAuto,
                  true,
                  {{B(0, L), B(1, L2)}, {M(0, L, kFastRight), M(1, L2, kFastLeft)}},
                  Dir::Left,
                  0,
                  1,
                  0},
        TouchCase{"SteeringFingerSlidingRightKeepsSteeringWithoutFiring",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, R, kFastRight)}, {S(0, R)}},
                  Dir::Right,
                  2,
                  0,
                  0},
        TouchCase{"ABeganOnTheRightFires", kPistol, true, {{B(0, R)}}, Dir::None, 0, -1, 1},
        TouchCase{"AnotherFingerHeldOnTheRightFiresAnAuto",
                  kAuto,
                  true,
                  {{B(0, L)}, {S(0, L), S(5, R)}},
                  Dir::None,
                  0,
                  0,
                  1},
        TouchCase{"AFingerHeldOnTheRightDoesNotFireAPistol",
                  kPistol,
                  true,
                  {{M(5, R, kFastRight)}, {S(5, R)}},
                  Dir::None,
                  0,
                  -1,
                  0},
        // The last steering finger's id is kept after steering ends: that finger neither steers
        // nor fires automatically when it moves on the right.
        TouchCase{"TheOldSteeringIdOnTheRightNeitherSteersNorFires",
                  kAuto,
                  true,
                  {{B(0, L)}, {E(0, L)}, {M(0, R, kFastRight)}, {S(0, R)}},
                  Dir::None,
                  0,
                  0,
                  0},
        TouchCase{"EndedOnTheRightChangesNothing",
                  kAuto,
                  true,
                  {{B(0, L)}, {M(0, L, kFastRight), E(1, R)}},
                  Dir::Right,
                  1,
                  0,
                  0},
        // Before the first shot the direction is recorded but the player stays put.
        TouchCase{"BeforeTheRoundTheDirectionIsOnlyRecorded",
                  kAuto,
                  false,
                  {{B(0, L)}, {M(0, L, kFastRight)}, {S(0, L)}},
                  Dir::Right,
                  0,
                  0,
                  0}),
    [](const testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

class Steering : public testing::Test {
 protected:
  // Playing is set directly instead of by a first shot, so no touch or spent round precedes a
  // test.
  Steering() {
    g.Step();
    g.game->gameState = GameState::Playing;
  }
  // Asks for `frames` sideways steps: the Began takes none, the swipe one and the holding frames
  // the rest. `frames` must be at least 1, and finger 0 is still down on return.
  void SteerRight(int frames) {
    g.Frame({B(0, L)});
    g.Frame({M(0, L, kFastRight)});
    g.Frames(frames - 1, {S(0, L)});
  }
  float X() { return g.player->transform().position().x; }
  GameFixture g;
};

// Finger ids start at 0 in these tests, so a remembered 0 would make an untouched player look as
// if finger 0 were steering; -1 matches no finger.
TEST_F(Steering, TheFirstRunForgetsTheSteeringFinger) { EXPECT_EQ(g.player->swipeTouchId, -1); }

TEST_F(Steering, TheLimitIsTestedBeforeTheStepAndEndsSteeringUntilANewTouch) {
  const float limit = g.player->sideWayWalkLimitation;
  Vec3 p = g.player->transform().position();
  // From 0.12 inside the limit, steps of 0.05 lead to 0.07 and 0.02 inside and then 0.03 past it.
  // The fourth step finds the limit exceeded and is refused, so three of the ten requested steps
  // are taken.
  p.x = limit - 0.12f;
  g.player->transform().setPosition(p);
  SteerRight(10);
  // Three steps: below the limit before each, past it by less than a step after the last.
  EXPECT_NEAR(X(), limit + 0.03f, 1e-4);
  EXPECT_EQ(g.player->currentMoveDirection, Dir::None);
  // Dragging back with the same finger does nothing: steering is idle.
  g.Frames(3, {M(0, L, kFastLeft)});
  EXPECT_NEAR(X(), limit + 0.03f, 1e-4);
  // A new touch steers again.
  g.Frame({});
  // The empty frame before this lifts the old finger; the fresh Began is what allows steering
  // again.
  g.Frame({B(1, L)});
  g.Frame({M(1, L, kFastLeft)});
  // The player starts this step beyond the right limit, and a step to the left must still be
  // allowed, or he would be stuck at the edge.
  EXPECT_NEAR(X(), limit + 0.03f - kStep, 1e-4);
}

TEST_F(Steering, TheLeftLimitHoldsTheSameWay) {
  Vec3 p = g.player->transform().position();
  // With 0.01 left to the limit, the first step is taken and ends 0.04 past it. The second is
  // refused and clears the direction, and the fast moves after that do not set it again, because
  // no new touch has begun.
  p.x = -g.player->sideWayWalkLimitation + 0.01f;
  g.player->transform().setPosition(p);
  g.Frame({B(0, L)});
  g.Frames(4, {M(0, L, kFastLeft)});
  EXPECT_NEAR(X(), -g.player->sideWayWalkLimitation + 0.01f - kStep, 1e-4);
  EXPECT_EQ(g.player->currentMoveDirection, Dir::None);
}

TEST_F(Steering, EveryStepStartsANewLeanAndEndingStraightensUp) {
  g.Frame({B(0, L)});
  // Counted after the touch has begun, so tweens already running for other reasons drop out of the
  // difference.
  const int before = g.engine.tweens().ActiveCount();
  g.Frames(3, {M(0, L, kFastRight)});
  // Three steps leave three tweens running together: a new lean does not cancel the one before it.
  EXPECT_EQ(g.engine.tweens().ActiveCount() - before, 3);
  // Holding goes on long enough for the overlapping tweens to build up the lean.
  g.Frames(20, {S(0, L)});
  // Leaning right is a negative turn about z; each step's tween starts where the last left it.
  const float lean = g.player->transform().eulerAngles().z;
  // Angles read back between 0 and 360, so a lean of -a shows as 360 - a. The lower bound says
  // that the overlapping tweens never push the lean past the configured amount, give or take 0.01;
  // the upper one asks for more than 5 degrees.
  EXPECT_GT(lean, 360 - g.player->rotateAmountOnSideWalk - 0.01f);
  EXPECT_LT(lean, 355);
  g.Frame({E(0, L)});
  // Straightening is a tween too and needs game time to finish before the angle is read.
  g.RunSeconds(0.6f);
  const float z = g.player->transform().eulerAngles().z;
  // Upright may read as slightly above 0 or slightly below 360, so both ends count; the angle is
  // printed on failure.
  EXPECT_TRUE(z < 0.1f || z > 359.9f) << z;
}

// Only one game at a time: the managers are single instances.
TEST(SteeringLesson, AStepEndsTheSteeringLessonOfTheTutorialRound) {
  // Round 0 is the tutorial round, and it has to be chosen before the fixture is built from these
  // options.
  FixtureOptions tutorialRound;
  tutorialRound.currentRound = 0;
  GameFixture t(tutorialRound);
  t.Step();
  // The first shot starts the round; a second later the lesson pauses the game.
  t.Frame({B(0, R)});
  t.Frame({});
  t.RunSeconds(1.2f);
  // Everything below depends on the lesson having paused the game, so the test stops here if it
  // has not.
  ASSERT_EQ(t.engine.time().timeScale, 0);
  t.Frame({B(1, L)});
  t.Frame({S(1, L)});  // no direction yet: no step, the lesson stays
  EXPECT_EQ(t.engine.time().timeScale, 0);
  // Touches are still handled at a time scale of 0. That matters, because the sideways step itself
  // is what ends the pause; if steering waited for game time, the lesson could never finish.
  t.Frame({M(1, L, kFastRight)});
  EXPECT_EQ(t.engine.time().timeScale, 1);
}

TEST_F(Steering, ThePlayerRunsAFixedStepPerPhysicsStepOnlyWhilePlaying) {
  const float z0 = g.player->transform().position().z;
  g.Step(10);  // one physics step a frame
  // walkSpeed is a distance per physics step and not per second, so ten steps cover ten times its
  // value.
  EXPECT_NEAR(g.player->transform().position().z - z0, 10 * g.player->walkSpeed, 1e-4);
  // Progress is the player's z over the level's length, so it is measured from z = 0 and not from
  // where he started.
  EXPECT_NEAR(g.display->levelProgressBar->fillAmount(),
              g.player->transform().position().z / g.level->levelDistance, 1e-5);
  g.game->gameState = GameState::GameEnd;
  const float z1 = g.player->transform().position().z;
  g.Step(10);
  // Compared exactly, without a tolerance: outside Playing the position must not be moved at all.
  EXPECT_EQ(g.player->transform().position().z, z1);
}

TEST(PlayerStart, ThePlayerIdlesUntilTheRoundRunsThenRuns) {
  GameFixture g;
  g.Step();
  EXPECT_EQ(g.game->gameState, GameState::Start);
  EXPECT_EQ(g.player->playerAnimator->CurrentStateName(), "PlayerIdle");
  const float z0 = g.player->transform().position().z;
  g.Step(5);
  // Time alone does not start the run; without a touch the player stays on his spot in Start.
  EXPECT_EQ(g.player->transform().position().z, z0);
  // The first shot starts the round; the run shows at the end of that frame.
  g.Frame({B(0, R)});
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_EQ(g.player->playerAnimator->CurrentStateName(), "PlayerRun");
  // One more frame, without a touch, lets a physics step run with the state already Playing before
  // z is compared.
  g.Frame({});
  EXPECT_GT(g.player->transform().position().z, z0);
}

}  // namespace
