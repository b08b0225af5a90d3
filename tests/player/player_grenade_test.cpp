// Grenades: the throw's timeline, the explosion ahead of where the player is then, and the kills.
#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace {

using engine::Vec3;
using horde::GameState;
using horde::SingleOpponent;
using horde::testing::GameFixture;

class Grenades : public testing::Test {
 protected:
  Grenades() {
    g.Step();
    g.game->gameState = GameState::Playing;
  }
  Vec3 Ahead(float x, float dz) {
    const Vec3 p = g.player->transform().position();
    return {p.x + x, 0, p.z + dz};
  }
  // Runs frames until `seconds` of game time have passed since `from`.
  void RunTo(double from, double seconds) {
    while (g.engine.time().time - from < seconds) g.Step();
  }
  engine::GameObject* Find(const char* name) { return g.engine.scene().Find(name); }
  GameFixture g;
};

TEST_F(Grenades, TheThrowRunsOnItsTimelineAndKillsEveryOpponentInTheBlast) {
  // The blast box ends up about 4 to 24 ahead of the start (the player runs 2.5 a second):
  // three inside (one too tough to die), one already dying, one past the side.
  SingleOpponent& a = g.AddOpponent(Ahead(-8, 6));
  SingleOpponent& tough = g.AddOpponent(Ahead(0, 14), 20000);
  SingleOpponent& c = g.AddOpponent(Ahead(9, 22));
  SingleOpponent& dying = g.AddOpponent(Ahead(0, 18));
  SingleOpponent& aside = g.AddOpponent(Ahead(10.5f, 14));
  ASSERT_TRUE(dying.OpponentGetHit(5));
  g.Step();

  const double t0 = g.engine.time().time;
  g.player->GrenadeUsed();
  EXPECT_EQ(g.player->playerAnimator->CurrentStateName(), "PlayerThrowGrenade");
  EXPECT_EQ(g.Played("grenade_throw"), 1);
  // A second throw while the first is under way does nothing at all.
  g.player->GrenadeUsed();
  EXPECT_EQ(g.Played("grenade_throw"), 1);

  RunTo(t0, 0.45);
  EXPECT_EQ(Find("grenade"), nullptr);
  RunTo(t0, 0.55);
  engine::GameObject* grenade = Find("grenade");
  ASSERT_NE(grenade, nullptr);
  const auto* body = grenade->GetComponent<engine::Rigidbody>();
  EXPECT_NEAR(body->velocity.x, 0, 1e-5);
  EXPECT_NEAR(body->velocity.y, 5, 1e-5);
  EXPECT_NEAR(body->velocity.z, 10, 1e-5);

  RunTo(t0, 1.45);
  EXPECT_EQ(Find("explosion"), nullptr);
  EXPECT_EQ(g.Played("explosion"), 0);
  EXPECT_FALSE(a.isDead);
  while (!Find("explosion") && g.engine.time().time - t0 < 1.6) g.Step();
  engine::GameObject* blast = Find("explosion");
  ASSERT_NE(blast, nullptr);
  // 10 ahead of where the player is now, not where the grenade flew.
  EXPECT_NEAR(blast->transform().position().z, g.player->transform().position().z + 10,
              g.player->walkSpeed + 1e-4);
  EXPECT_NEAR(blast->transform().position().x, 0, 1e-5);
  EXPECT_EQ(g.Played("explosion"), 1);
  EXPECT_TRUE(a.isDead);
  EXPECT_FALSE(tough.isDead);  // hit, not killed, and still counted
  EXPECT_EQ(tough.oppLife, 10000);
  EXPECT_TRUE(c.isDead);
  EXPECT_FALSE(aside.isDead);
  EXPECT_EQ(g.KillsText(), "3");

  // Ready again at 2 s.
  RunTo(t0, 1.95);
  g.player->GrenadeUsed();
  EXPECT_EQ(g.Played("grenade_throw"), 1);
  RunTo(t0, 2.05);
  g.player->GrenadeUsed();
  EXPECT_EQ(g.Played("grenade_throw"), 2);
}

TEST_F(Grenades, AnEmptyBlastCountsNoKillAndDeathDoesNotStopAThrow) {
  g.player->GrenadeUsed();
  g.player->PlayerGetHit(engine::Ref<engine::GameObject>());
  g.RunSeconds(1.6f);
  EXPECT_NE(Find("explosion"), nullptr);
  EXPECT_EQ(g.Played("explosion"), 1);
  EXPECT_EQ(g.KillsText(), "0");
}

TEST_F(Grenades, TheDisplaysButtonThrowsAndTheGunKeepsFiring) {
  g.display->GrenadeUsed();
  EXPECT_EQ(g.Played("grenade_throw"), 1);
  EXPECT_FALSE(g.display->grenadeProgressImage->GetComponent<engine::Button>()->interactable);
  g.Frame({GameFixture::Began(0, GameFixture::RightHalf())});
  EXPECT_EQ(g.Played("shot_rifle"), 1);
}

}  // namespace
