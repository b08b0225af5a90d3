// Whole games in the real scene, headless, played through touches: the tutorial round of a fresh
// install won by the bot, a loss with its game-over panel, and the restart that keeps progress.
#include <gtest/gtest.h>

#include <string>

#include "content/scene/game_scene.h"
#include "game/GameManager.h"
#include "player/PlayerController.h"
#include "progress/PlayerprefsManager.h"
#include "tests/support/scene_support.h"
#include "tools/sim/sim_runner.h"
#include "ui/InGameUIManager.h"
#include "ui/TutorialManager.h"

namespace {

using content::testing::CentreOf;
using content::testing::FindButtonNamed;

horde::GameManager& Game() { return *horde::GameManager::Instance; }
horde::PlayerprefsManager& Progress() { return *horde::PlayerprefsManager::Instance; }

content::SimOptions BotOptions(std::uint64_t seed) {
  content::SimOptions o;
  o.bot = true;
  o.rounds = 1;
  o.seed = seed;
  return o;
}

TEST(WholeGame, AFreshInstallPlaysTheTutorialRoundToAWin) {
  content::Simulation sim(BotOptions(11));
  ASSERT_FALSE(sim.Start());
  EXPECT_EQ(Progress().CurrentRound(), 0);
  EXPECT_EQ(Progress().PlayerGold(), 0);

  bool sawFireLesson = false;
  bool sawSteeringPause = false;
  while (!sim.Done()) {
    sim.Step();
    const horde::TutorialManager& lessons = *Game().tutorialManager;
    if (lessons.fireTutorialPanel->activeInHierarchy()) sawFireLesson = true;
    if (lessons.CurrenttutPhase() == horde::TutorialManager::TutorialPhases::Move &&
        sim.engine().time().timeScale == 0)
      sawSteeringPause = true;
  }
  ASSERT_FALSE(sim.stuck());
  ASSERT_EQ(sim.rounds().size(), 1u);
  const content::RoundResult& round = sim.rounds().front();
  EXPECT_EQ(round.round, 1);
  EXPECT_TRUE(round.won);
  EXPECT_GT(round.kills, 0);
  EXPECT_EQ(round.gold, 30);
  EXPECT_TRUE(sawFireLesson) << "the first round shows the fire lesson";
  EXPECT_TRUE(sawSteeringPause) << "the first round pauses for the steering lesson";
  EXPECT_EQ(sim.engine().time().timeScale, 1) << "the steering lesson ended";
  EXPECT_EQ(Game().gameState, horde::GameState::GameEnd);
  EXPECT_EQ(Progress().PlayerGold(), 30);
  EXPECT_EQ(Progress().CurrentRound(), 1);
  EXPECT_TRUE(sim.engine().log().Contains("GameWon"));

  // The round-complete panel comes up naming the round just won.
  horde::InGameUIManager& display = *Game().inGameUIManager;
  sim.headless().Step(60);
  EXPECT_EQ(display.activePanel, horde::InGameUIPanels::Gamewon);
  EXPECT_TRUE(display.gameWonPanel->activeInHierarchy());
  EXPECT_FALSE(display.playingPanel->activeInHierarchy());
  EXPECT_EQ(display.headerText->text, "Round 1\nComplete");
}

TEST(WholeGame, ALossShowsGameOverAndTheRestartKeepsTheProgress) {
  content::SimOptions options;  // nobody plays: the test touches the screen itself
  options.seed = 5;
  content::Simulation sim(options);
  ASSERT_FALSE(sim.Start());
  engine::Headless& h = sim.headless();
  h.Step();
  // A player who has won two rounds: no tutorial.
  Progress().CurrentRound(2);
  Progress().PlayerGold(60);
  sim.engine().RequestSceneLoad(content::kGameSceneName);
  h.Step();
  ASSERT_EQ(Game().gameState, horde::GameState::Start);

  // Wait for the menu's cover to slide away, then one shot on the firing half starts the round;
  // nobody steers or fires again, and the first opponent stands right in the player's way.
  const engine::Vec2 fire(static_cast<float>(sim.engine().input().screenWidth()) * 0.75f,
                          static_cast<float>(sim.engine().input().screenHeight()) * 0.5f);
  ASSERT_TRUE(h.RunUntil(
      [&] {
        std::vector<engine::RaycastResult> hits;
        sim.engine().eventSystem().RaycastAll(fire, hits);
        return hits.empty();
      },
      600));
  h.Tap(fire, 4);
  h.Step();
  ASSERT_EQ(Game().gameState, horde::GameState::Playing);
  horde::PlayerController& player = *Game().playerController;
  ASSERT_TRUE(h.RunUntil([&] { return player.isDead; }, 60 * 20));

  horde::InGameUIManager& display = *Game().inGameUIManager;
  h.Step(60);
  EXPECT_EQ(display.activePanel, horde::InGameUIPanels::GameOver);
  EXPECT_TRUE(display.gameOverPanel->activeInHierarchy());
  EXPECT_EQ(Game().gameState, horde::GameState::Playing) << "a death leaves the state as it was";
  EXPECT_EQ(Progress().CurrentRound(), 2);
  EXPECT_EQ(Progress().PlayerGold(), 60);

  engine::Button* restart = FindButtonNamed(*display.gameOverPanel, "RestartButton");
  ASSERT_NE(restart, nullptr);
  const int loads = sim.engine().sceneLoadCount();
  h.Tap(CentreOf(*restart), 4);
  h.Step();  // the release clicks, and the scene reloads at the end of the frame
  EXPECT_EQ(sim.engine().sceneLoadCount(), loads + 1);
  h.Step();
  EXPECT_EQ(Game().gameState, horde::GameState::Start);
  EXPECT_FALSE(Game().playerController->isDead);
  EXPECT_EQ(Progress().CurrentRound(), 2);
  EXPECT_EQ(Progress().PlayerGold(), 60);
  EXPECT_EQ(Game().inGameUIManager->currentRoundText->text, "3");
  EXPECT_EQ(sim.engine().log().Count("Facebook Init Completed"), 1)
      << "the restart started the social SDK again";
}

TEST(WholeGame, TheBotRestartsAfterEveryRoundAndTheStoredRoundFollowsTheWins) {
  content::SimOptions options = BotOptions(3);
  options.rounds = 3;
  content::Simulation sim(options);
  ASSERT_FALSE(sim.Start());
  while (!sim.Done()) sim.Step();
  ASSERT_FALSE(sim.stuck());
  ASSERT_EQ(sim.rounds().size(), 3u);
  EXPECT_EQ(sim.engine().sceneLoadCount(), 3) << "one scene load per round";
  int stored = 0;
  int gold = 0;
  for (const content::RoundResult& r : sim.rounds()) {
    EXPECT_EQ(r.round, stored + 1);
    if (r.won) {
      ++stored;
      gold += 30;
    }
    EXPECT_EQ(r.gold, gold);
    EXPECT_GT(r.seconds, 0);
  }
  EXPECT_EQ(Progress().CurrentRound(), stored);
}

}  // namespace
