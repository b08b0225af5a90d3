// A round from the first tap: the real spawner places its opening set with one zombie straight
// ahead of the player; a tap on the right half starts the round and shoots it.
#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace {

using horde::GameState;
using horde::InGameUIPanels;
using horde::SingleOpponent;
using horde::testing::FixtureOptions;
using horde::testing::GameFixture;

// The opening set's zombie on the player's line, if the spawner placed one.
SingleOpponent* StraightAhead(GameFixture& g) {
  const engine::Vec3 me = g.player->transform().position();
  for (engine::Transform* t : g.spawner->opponentsParent->transform().children()) {
    const engine::Vec3 at = t->position();
    if (std::abs(at.x - me.x) < 0.1f && at.z > me.z && at.z < me.z + 10)
      return t->gameObject().GetComponent<SingleOpponent>();
  }
  return nullptr;
}

TEST(PlayerRound, ATapOnTheRightStartsTheRoundAndKillsTheZombieAhead) {
  FixtureOptions options;
  options.realOpponents = true;
  options.selectedWeapon = GameFixture::kPistol;
  GameFixture g(options);
  g.Step();
  ASSERT_EQ(g.game->gameState, GameState::Start);
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::MainMenu);
  EXPECT_EQ(g.AmmoText(), "3/3");
  EXPECT_EQ(g.KillsText(), "0");
  SingleOpponent* zombie = StraightAhead(g);
  ASSERT_NE(zombie, nullptr);
  engine::Ref<engine::GameObject> body = zombie->gameObject().ref();
  // Round 2 zombies take two points; the pistol deals two.
  ASSERT_EQ(zombie->oppLife, 2);

  g.headless.Tap(GameFixture::RightHalf());
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::Playing);
  EXPECT_TRUE(zombie->isDead);
  EXPECT_EQ(g.KillsText(), "1");
  EXPECT_EQ(g.AmmoText(), "2/3");
  EXPECT_GE(g.Played("zombie_death_1") + g.Played("zombie_death_2") + g.Played("zombie_death_3"),
            1);

  // The player runs on, the dead zombie is gone a second later and no longer stops anyone.
  const float z0 = g.player->transform().position().z;
  g.RunSeconds(1.2f);
  EXPECT_FALSE(body);
  EXPECT_GT(g.player->transform().position().z, z0 + 2.5f);
  EXPECT_FALSE(g.player->isDead);
}

}  // namespace
