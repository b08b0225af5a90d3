// The first round's lessons: the tapping hand, the steering lesson one second of game time after
// the first shot with the game paused until the player steers, and rounds without lessons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/screens_fixture.h"

namespace {

using engine::Vec2;
using horde::GameState;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;
using horde::testing::ScreensGame;
using Phase = horde::TutorialManager::TutorialPhases;

const Vec2 kFire = GameFixture::RightHalf();
const Vec2 kSteer = GameFixture::LeftHalf();

void FireOnce(ScreensGame& s) {
  s.g.Frame({GameFixture::Began(0, kFire)});
  s.g.Frame({GameFixture::Ended(0, kFire)});
}
// The menu's intro has shown the fire lesson, and the first shot has started the round.
void StartTheRound(ScreensGame& s) {
  s.Step();
  s.RunSeconds(2.6f);
  FireOnce(s);
}

class TutorialRound : public testing::Test {
 protected:
  TutorialRound() : s(FixtureOptions{.currentRound = 0}) {}
  horde::TutorialManager& T() { return s.tutorial(); }
  float Speed() { return s.engine().time().timeScale; }
  float PlayerZ() { return s.g.player->transform().position().z; }
  void FireOnce() { ::FireOnce(s); }
  // A quick drag to the right on the steering half.
  void Steer() {
    s.g.Frame({GameFixture::Began(1, kSteer)});
    s.g.Frame({GameFixture::Moved(1, kSteer + Vec2(10, 0), {10, 0})});
    s.g.Frame({GameFixture::Ended(1, kSteer + Vec2(10, 0))});
  }
  ScreensGame s;
};

TEST_F(TutorialRound, FireLessonTapsUntilTheFirstShot) {
  s.Step();
  s.RunSeconds(1.6f);
  ASSERT_TRUE(T().fireTutorialPanel->activeSelf());
  ASSERT_FALSE(T().moveTutorialPanel->activeSelf());
  float smallest = 1;
  for (int i = 0; i < 20; ++i) {
    s.Step();
    smallest = std::min(smallest, T().fireTutorialHand->transform().localScale.x);
  }
  EXPECT_LT(smallest, 0.75f) << "the hand taps down towards 0.7";
  EXPECT_GE(smallest, 0.7f);

  s.RunSeconds(1);
  FireOnce();
  ASSERT_EQ(s.g.game->gameState, GameState::Playing);
  EXPECT_FALSE(T().fireTutorialPanel->activeSelf()) << "the lesson ends with the first shot";
}

TEST_F(TutorialRound, SteeringLessonPausesOneSecondAfterTheStartUntilThePlayerSteers) {
  StartTheRound(s);
  const float z0 = PlayerZ();
  s.RunSeconds(0.9f);
  EXPECT_FALSE(T().moveTutorialPanel->activeSelf());
  EXPECT_EQ(Speed(), 1);
  EXPECT_GT(PlayerZ(), z0) << "the player runs during the second before the lesson";

  s.RunSeconds(0.2f);
  ASSERT_TRUE(T().moveTutorialPanel->activeSelf());
  EXPECT_EQ(T().CurrenttutPhase(), Phase::Move);
  EXPECT_EQ(Speed(), 0);
  EXPECT_EQ(T().fireTutorialHand->transform().localScale, engine::Vec3(1, 1, 1));

  // Paused: the run and the grenade refill stand still while the hand swings in real time.
  const float zPaused = PlayerZ();
  const float refill = s.display().grenadeProgressImage->fillAmount();
  float left = 1e9f, right = -1e9f;
  for (int i = 0; i < 150; ++i) {
    s.Step();
    const float x = T().moveTutorialHand->anchoredPosition.x;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  const float tenth = GameFixture::kScreenWidth / 10.0f;
  EXPECT_NEAR(left, -tenth, 1);
  EXPECT_NEAR(right, tenth, 1);
  EXPECT_EQ(PlayerZ(), zPaused);
  EXPECT_EQ(s.display().grenadeProgressImage->fillAmount(), refill);

  Steer();
  EXPECT_EQ(Speed(), 1);
  EXPECT_TRUE(T().isTutorialEnd);
  EXPECT_EQ(T().CurrenttutPhase(), Phase::None);
  EXPECT_FALSE(T().moveTutorialPanel->activeSelf());
  EXPECT_EQ(T().moveTutorialHand->anchoredPosition, Vec2(0, 0));
  s.RunSeconds(0.5f);
  EXPECT_GT(PlayerZ(), zPaused) << "running again";
  EXPECT_EQ(T().moveTutorialHand->anchoredPosition, Vec2(0, 0)) << "the swing was stopped";

  Steer();  // later steering changes nothing
  EXPECT_TRUE(T().isTutorialEnd);
  EXPECT_EQ(Speed(), 1);
}

// The lesson asks for a quick swipe: steering turns only for a finger faster than a hundredth
// of the screen width a frame, and the swinging hand itself moves slower than that.
TEST(TutorialSwipe, AShortQuickSwipeEndsTheLessonAndTheHandsSlowPaceDoesNot) {
  struct Case {
    const char* name;
    float widths;  // how far the finger goes, in screen widths (negative: to the left)
    int frames;    // over how many frames (a fiftieth of a second each)
    bool ends;
  };
  const Case cases[] = {
      {"a flick a tenth of the screen to the right in a tenth of a second", 0.1f, 5, true},
      {"a flick a tenth of the screen to the left in a tenth of a second", -0.1f, 5, true},
      {"a short swipe of an eighth of the screen in a fifth of a second", 0.125f, 10, true},
      {"the hand's own pace: a fifth of the screen in a second", 0.2f, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreensGame s(FixtureOptions{.currentRound = 0});
    StartTheRound(s);
    s.RunSeconds(1.1f);
    horde::TutorialManager& t = s.tutorial();
    ASSERT_EQ(t.CurrenttutPhase(), Phase::Move);
    ASSERT_EQ(s.engine().time().timeScale, 0);

    engine::TouchTracker& finger = s.g.headless.touches;
    const float step = c.widths * GameFixture::kScreenWidth / static_cast<float>(c.frames);
    Vec2 at = kSteer;
    finger.Down(1, at);
    s.Step();
    for (int i = 0; i < c.frames; ++i) {
      at.x += step;
      finger.Move(1, at);
      s.Step();
    }
    finger.Up(1);
    s.Step();
    EXPECT_EQ(t.isTutorialEnd, c.ends);
    EXPECT_EQ(s.engine().time().timeScale, c.ends ? 1 : 0);
    EXPECT_EQ(t.moveTutorialPanel->activeSelf(), !c.ends);
  }
}

TEST_F(TutorialRound, SteeringDuringTheWaitDoesNotCancelTheLesson) {
  StartTheRound(s);
  s.RunSeconds(0.3f);
  Steer();
  EXPECT_EQ(T().CurrenttutPhase(), Phase::Fire);
  EXPECT_FALSE(T().isTutorialEnd);
  s.RunSeconds(0.8f);
  EXPECT_TRUE(T().moveTutorialPanel->activeSelf());
  EXPECT_EQ(Speed(), 0);
}

// A round that ends during the second before the steering lesson stays ended: no pause, no
// lesson over the end panel.
TEST(TutorialRoundEndedEarly, TheSteeringLessonDoesNotPauseAnEndedGame) {
  struct Case {
    const char* name;
    void (*place)(GameFixture&, engine::Vec3);  // what stands a step ahead of the player
    horde::InGameUIPanels panel;
  };
  const Case cases[] = {
      {"killed", [](GameFixture& g, engine::Vec3 at) { g.AddOpponent(at); },
       horde::InGameUIPanels::GameOver},
      {"won", [](GameFixture& g, engine::Vec3 at) { g.AddTagged("FinishLine", at); },
       horde::InGameUIPanels::Gamewon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreensGame s(FixtureOptions{.currentRound = 0});
    StartTheRound(s);
    ASSERT_EQ(s.g.game->gameState, GameState::Playing);
    c.place(s.g, s.g.player->transform().position() + engine::Vec3(0, 0, 1));
    s.RunSeconds(0.6f);
    ASSERT_EQ(s.display().activePanel, c.panel) << "the round did not end before the lesson";

    s.RunSeconds(1);
    horde::TutorialManager& t = s.tutorial();
    EXPECT_EQ(s.engine().time().timeScale, 1);
    EXPECT_FALSE(t.moveTutorialPanel->activeSelf());
    EXPECT_NE(t.CurrenttutPhase(), Phase::Move);
    EXPECT_EQ(s.display().activePanel, c.panel);
  }
}

TEST_F(TutorialRound, FirstRunRestoresNormalSpeed) {
  s.engine().time().timeScale = 0;  // as a paused lesson leaves it when the scene reloads
  s.Step();
  EXPECT_EQ(Speed(), 1);
  EXPECT_FALSE(T().fireTutorialPanel->activeSelf());
  EXPECT_FALSE(T().moveTutorialPanel->activeSelf());
}

TEST_F(TutorialRound, FirstRunWithTheLessonMarkedDoneOnlyClearsTheMark) {
  T().isTutorialEnd = true;
  T().moveTutorialPanel->SetActive(true);
  s.engine().time().timeScale = 0.5f;
  s.Step();
  EXPECT_FALSE(T().isTutorialEnd);
  EXPECT_TRUE(T().moveTutorialPanel->activeSelf()) << "panels keep their scene state";
  EXPECT_EQ(Speed(), 0.5f);
}

TEST(LaterRounds, NoLessonNoPauseAndTheSpeedLeftAlone) {
  // Stored round 1 is the second round: the tutorial round count is 1.
  ScreensGame s(FixtureOptions{.currentRound = 1});
  horde::TutorialManager& t = s.tutorial();
  s.Step();
  s.RunSeconds(2.6f);
  EXPECT_FALSE(t.fireTutorialPanel->activeSelf());
  t.ActivateFireTutorial();
  EXPECT_FALSE(t.fireTutorialPanel->activeSelf());
  EXPECT_EQ(t.CurrenttutPhase(), Phase::None);

  s.g.Frame({GameFixture::Began(0, kFire)});
  s.g.Frame({GameFixture::Ended(0, kFire)});
  ASSERT_EQ(s.g.game->gameState, GameState::Playing);
  s.RunSeconds(2);
  EXPECT_FALSE(t.moveTutorialPanel->activeSelf());
  EXPECT_EQ(s.engine().time().timeScale, 1);

  s.engine().time().timeScale = 0.5f;
  t.TutorialEnd(false);
  t.TutorialEnd(true);
  EXPECT_EQ(s.engine().time().timeScale, 0.5f);
}

}  // namespace
