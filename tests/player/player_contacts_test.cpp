// What the player runs into: packs, opponents and the finish line, only while the round runs;
// and what a death does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

using engine::Vec3;
using horde::GameState;
using horde::InGameUIPanels;
using horde::OpponentAttackType;
using horde::SingleOpponent;
using horde::testing::GameFixture;

// One row puts a body with `tag` on the player's own position in the given state; `acts` says
// whether touching it may change anything.
struct ContactCase {
  std::string name;
  std::string tag;
  GameState state;
  bool acts;  // the contact has its effect
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the row's name
// instead of raw bytes.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class Contacts : public testing::TestWithParam<ContactCase> {};

TEST_P(Contacts, CountOnlyWhilePlaying) {
  const ContactCase& c = GetParam();
  GameFixture g;
  g.Step();
  // Set after the first step, so start-up has already run and cannot overwrite the state under
  // test.
  g.game->gameState = c.state;
  const Vec3 at = g.player->transform().position();
  engine::Ref<engine::GameObject> body;
  engine::Ref<SingleOpponent> opponent;
  // An opponent needs its component as well as its body, because the touch shows in its attack
  // type; for the other tags a tagged object is enough.
  if (c.tag == "Opponent") {
    SingleOpponent& o = g.AddOpponent(at, 1, OpponentAttackType::Forward);
    opponent = engine::Component::RefOf(&o);
    body = o.gameObject().ref();
  } else {
    body = g.AddTagged(c.tag, at).ref();
  }
  g.Step();

  // The reference turns empty once its object is destroyed. Of all the rows, only the pack touched
  // while playing may vanish; opponent, finish line and wall must outlive the touch.
  const bool packTaken = !body;
  EXPECT_EQ(packTaken, c.acts && c.tag == "Ammo");
  EXPECT_EQ(g.player->weaponMagsLeft, c.acts && c.tag == "Ammo" ? 2 : 1);
  EXPECT_EQ(g.player->isDead, c.acts && c.tag == "Opponent");
  if (opponent) {
    // The opponent was added with Forward, so finding Idle proves that the hit reached it.
    EXPECT_EQ(opponent->opponentAttackType == OpponentAttackType::Idle, c.acts);
  }
  EXPECT_EQ(g.engine.log().Count("GameWon"), c.acts && c.tag == "FinishLine" ? 1 : 0);
  // Killing the player leaves the state alone; the finish line alone moves it to GameEnd.
  const GameState expected = c.acts && c.tag == "FinishLine" ? GameState::GameEnd : c.state;
  EXPECT_EQ(g.game->gameState, expected);
}

// The wall row runs in Playing, so its tag is the sole reason nothing happens. Row names become
// part of the test names and must stay unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    ByTagAndState, Contacts,
    testing::Values(ContactCase{"AmmoWhilePlaying", "Ammo", GameState::Playing, true},
                    ContactCase{"AmmoBeforeTheRound", "Ammo", GameState::Start, false},
                    ContactCase{"AmmoAfterTheRound", "Ammo", GameState::GameEnd, false},
                    ContactCase{"OpponentWhilePlaying", "Opponent", GameState::Playing, true},
                    ContactCase{"OpponentBeforeTheRound", "Opponent", GameState::Start, false},
                    ContactCase{"OpponentAfterTheRound", "Opponent", GameState::GameEnd, false},
                    ContactCase{"FinishWhilePlaying", "FinishLine", GameState::Playing, true},
                    ContactCase{"FinishBeforeTheRound", "FinishLine", GameState::Start, false},
                    ContactCase{"OtherTagsDoNothing", "Wall", GameState::Playing, false}),
    [](const testing::TestParamInfo<ContactCase>& info) { return info.param.name; });

class PlayerContacts : public testing::Test {
 protected:
  PlayerContacts() {
    g.Step();
    g.game->gameState = GameState::Playing;
  }
  // Read afresh on each call: the player runs forward while playing, so a stored position would
  // soon miss him.
  Vec3 Here() { return g.player->transform().position(); }
  GameFixture g;
};

TEST_F(PlayerContacts, APackWithRoundsLeftAddsASpareWithoutReloading) {
  g.AddTagged("Ammo", Here());
  g.Step();
  EXPECT_EQ(g.player->weaponMagsLeft, 2);
  // The second number counts spare rounds: two magazines of 5 give 10, while the 5 loaded rounds
  // stay as they were.
  EXPECT_EQ(g.AmmoText(), "5/10");
  EXPECT_FALSE(g.player->isGunProcessActive);
  EXPECT_EQ(g.Played("reload"), 0);
}

TEST_F(PlayerContacts, TheFinishLineWinsAndLaterContactsCountNoMore) {
  g.AddTagged("FinishLine", Here());
  g.Step();
  EXPECT_EQ(g.engine.log().Count("GameWon"), 1);
  EXPECT_EQ(g.player->playerAnimator->CurrentStateName(), "PlayerIdle");
  EXPECT_EQ(g.game->gameState, GameState::GameEnd);
  const float z = Here().z;
  engine::Ref<engine::GameObject> pack = g.AddTagged("Ammo", Here()).ref();
  SingleOpponent& opponent = g.AddOpponent(Here(), 1, OpponentAttackType::Forward);
  // Several steps give both bodies repeated chances to touch the player after the win.
  g.Step(5);
  EXPECT_TRUE(pack);
  EXPECT_EQ(g.player->weaponMagsLeft, 1);
  EXPECT_FALSE(g.player->isDead);
  EXPECT_EQ(opponent.opponentAttackType, OpponentAttackType::Forward);
  EXPECT_EQ(Here().z, z);
}

TEST_F(PlayerContacts, AnOpponentKillsThePlayerOnce) {
  SingleOpponent& opponent = g.AddOpponent(Here(), 1, OpponentAttackType::Forward);
  g.Step();
  ASSERT_TRUE(g.player->isDead);
  EXPECT_EQ(opponent.opponentAttackType, OpponentAttackType::Idle);
  // Death does not end the Playing state, so whatever must stop for a dead player has to look at
  // isDead too.
  EXPECT_EQ(g.game->gameState, GameState::Playing);
  EXPECT_FALSE(g.player->weaponParent->activeSelf());
  EXPECT_FALSE(g.player->playercol->enabled);
  EXPECT_FALSE(g.sound->walking->isPlaying());
  // Either clip may be chosen, so the sum is tested and not one name.
  EXPECT_EQ(g.Played("player_death_1") + g.Played("player_death_2"), 1);
  // A second hit is ignored.
  g.player->PlayerGetHit(opponent.gameObject().ref());
  EXPECT_EQ(g.Played("player_death_1") + g.Played("player_death_2"), 1);

  g.RunSeconds(0.6f);
  EXPECT_NEAR(Here().y, 0.13f, 1e-4);
  // Euler angles read back between 0 and 360, so 340 is a tilt of -20 degrees.
  EXPECT_NEAR(g.player->transform().localEulerAngles().x, 340, 0.01f);
  EXPECT_EQ(g.display->activePanel, InGameUIPanels::GameOver);
}

TEST_F(PlayerContacts, DeathStopsTheRunAndEveryTouch) {
  g.Frame({});
  // A death may come without an opponent: the hit has to cope with an empty reference.
  g.player->PlayerGetHit(engine::Ref<engine::GameObject>());
  g.ClearSounds();
  const Vec3 at = Here();
  // Finger 0 would steer and finger 1 would fire if the player lived; a move of 20 pixels is far
  // past the swipe threshold.
  const engine::Touch steer = GameFixture::Began(0, GameFixture::LeftHalf());
  g.Frame({steer, GameFixture::Began(1, GameFixture::RightHalf())});
  g.Frames(10, {GameFixture::Moved(0, GameFixture::LeftHalf(), {20, 0}),
                GameFixture::Stationary(1, GameFixture::RightHalf())});
  EXPECT_EQ(Here().x, at.x);
  EXPECT_EQ(Here().z, at.z);
  EXPECT_EQ(g.player->leftAmmoInCurrentMag, 5);
  EXPECT_EQ(g.Played("shot_rifle"), 0);
  // Still -1, so even the Began on the left was not recorded after death.
  EXPECT_EQ(g.player->swipeTouchId, -1);
}

}  // namespace
