// The trace's lines for the player's own acts (shot, pickup, grenade, win, death), each where
// the player stood, and the round-complete panel's header, in a small game driven by touches.
#include "tools/sim/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/game_fixture.h"

namespace {

using horde::testing::GameFixture;
using nlohmann::json;

class TracedGame : public testing::Test {
 protected:
  // The first frame sets the game up, and the poll takes over what it produced, so each test
  // begins with the trace up to date.
  TracedGame() {
    g.Step();  // set up, state Start
    trace.Poll();
  }
  // Frames with these touches, polled after each as the simulator does.
  void Run(int frames, const std::vector<engine::Touch>& touches = {}) {
    // The same touches are handed in every frame. A Began or Ended touch therefore goes with a
    // single frame, and a held finger is passed as Stationary.
    for (int i = 0; i < frames; ++i) {
      g.Frame(touches);
      trace.Poll();
    }
  }
  // Searches everything traced since the fixture was made, so the counts in the tests are totals
  // and not what the last step added.
  std::vector<json> Lines(const std::string& kind) const {
    std::vector<json> found;
    for (const std::string& text : lines) {
      json line = json::parse(text);
      if (line["kind"] == kind) found.push_back(line);
    }
    return found;
  }
  engine::Vec3 PlayerAt() { return g.player->transform().position(); }

  // The order of these three members matters: the trace is built from the engine and writes into
  // the list, so both must exist before it and be destroyed after it.
  GameFixture g;
  std::vector<std::string> lines;
  content::Trace trace{g.engine, [this](const std::string& line) { lines.push_back(line); }};
};

// Within a frame's run of the player: the trace rounds to thousandths and polls after the frame.
void ExpectAt(const json& line, engine::Vec3 at, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the test that called it; it keeps the reads below
  // from touching missing keys.
  ASSERT_TRUE(line.contains("x") && line.contains("z")) << what << ": " << line.dump();
  EXPECT_NEAR(line["x"].get<double>(), at.x, 0.001) << what;
  EXPECT_NEAR(line["z"].get<double>(), at.z, 0.001) << what;
}

TEST_F(TracedGame, EveryShotIsALineWhereThePlayerStood) {
  const engine::Vec2 fire = GameFixture::RightHalf();
  Run(1, {GameFixture::Began(0, fire)});
  std::vector<engine::Vec3> shotsAt;
  // Read after the touch's frame, so the first shot is already missing from the magazine; the loop
  // cannot see it, and it is added by hand.
  int loaded = g.player->leftAmmoInCurrentMag;
  shotsAt.push_back(PlayerAt());  // the first shot came with the touch
  for (int i = 0; i < 40; ++i) {
    Run(1, {GameFixture::Stationary(0, fire)});
    // A smaller count means a shot. A reload raises the count and is not taken for one, and the
    // new count is the base for the next frame in both cases.
    if (g.player->leftAmmoInCurrentMag < loaded) shotsAt.push_back(PlayerAt());
    loaded = g.player->leftAmmoInCurrentMag;
  }
  const std::vector<json> shots = Lines("shot");
  ASSERT_GE(shots.size(), 5u) << "a whole magazine and more";
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(shots.size(), shotsAt.size());
  for (std::size_t i = 0; i < shots.size(); ++i) ExpectAt(shots[i], shotsAt[i], "shot");
  EXPECT_LT(shots.front()["z"].get<double>(), shots.back()["z"].get<double>()) << "it ran on";
}

TEST_F(TracedGame, PackGrenadeAndWinAreLinesWhereThePlayerStood) {
  // A short tap starts the round without holding the trigger. The player then runs forward along z
  // by itself, into whatever is placed ahead.
  Run(1, {GameFixture::Began(0, GameFixture::RightHalf())});
  Run(1, {GameFixture::Ended(0, GameFixture::RightHalf())});
  ASSERT_EQ(g.game->gameState, horde::GameState::Playing);

  g.AddTagged("Ammo", PlayerAt() + engine::Vec3(0, 0, 0.5f));
  const int spare = g.player->weaponMagsLeft;
  engine::Vec3 tookAt{};
  // The loop stops in the frame that takes the pack, so the place noted last is where the player
  // stood then. After 50 frames it gives up and the check below fails.
  for (int i = 0; i < 50 && g.player->weaponMagsLeft == spare; ++i) {
    Run(1);
    tookAt = PlayerAt();
  }
  ASSERT_EQ(g.player->weaponMagsLeft, spare + 1) << "the pack was taken";
  ASSERT_EQ(Lines("pickup").size(), 1u);
  ExpectAt(Lines("pickup").front(), tookAt, "pickup");

  // Called directly, which spares the wait for the button's refill. The line comes only when the
  // grenade leaves the hand, so the loop waits for the line itself.
  g.display->GrenadeUsed();
  engine::Vec3 thrownAt{};
  for (int i = 0; i < 60 && Lines("grenade").empty(); ++i) {
    Run(1);
    thrownAt = PlayerAt();
  }
  ASSERT_EQ(Lines("grenade").size(), 1u) << "the grenade left the hand";
  ExpectAt(Lines("grenade").front(), thrownAt, "grenade");

  g.AddTagged("FinishLine", PlayerAt() + engine::Vec3(0, 0, 0.5f));
  engine::Vec3 wonAt{};
  for (int i = 0; i < 50 && g.game->gameState != horde::GameState::GameEnd; ++i) {
    Run(1);
    wonAt = PlayerAt();
  }
  ASSERT_EQ(Lines("win").size(), 1u);
  ExpectAt(Lines("win").front(), wonAt, "win");
  EXPECT_TRUE(Lines("death").empty());
  // More frames after the win show that later polls do not report the same throw again.
  Run(40);
  EXPECT_EQ(Lines("grenade").size(), 1u) << "one throw, one line";
}

// The round-complete panel's line says which round it was, as the player reads it.
TEST_F(TracedGame, TheRoundCompletePanelLineCarriesItsHeader) {
  Run(1, {GameFixture::Began(0, GameFixture::RightHalf())});
  Run(1, {GameFixture::Ended(0, GameFixture::RightHalf())});
  g.AddTagged("FinishLine", PlayerAt() + engine::Vec3(0, 0, 0.5f));
  // Long enough to reach the line and for the panel to come up.
  Run(80);
  // Stays null if no such line is found, which the check below reports before the header is read.
  json won;
  for (const json& line : Lines("panel"))
    if (line["panel"] == "Gamewon") won = line;
  ASSERT_FALSE(won.is_null()) << "no round-complete panel";
  EXPECT_EQ(won["header"], "Round 2\nComplete") << "the stored round 1 won becomes round 2";
  for (const json& line : Lines("panel")) {
    if (line["panel"] == "Playing" || line["panel"] == "MainMenu") {
      EXPECT_FALSE(line.contains("header")) << line.dump();
    }
  }
}

TEST_F(TracedGame, DeathIsALineWhereThePlayerFellAndEndsTheShots) {
  const engine::Vec2 fire = GameFixture::RightHalf();
  Run(1, {GameFixture::Began(0, fire)});
  // Placed just ahead, the opponent is met within a few frames even though the finger keeps
  // firing.
  g.AddOpponent(PlayerAt() + engine::Vec3(0, 0, 0.3f), 1000);
  engine::Vec3 diedAt{};
  for (int i = 0; i < 50 && !g.player->isDead; ++i) {
    Run(1, {GameFixture::Stationary(0, fire)});
    diedAt = PlayerAt();
  }
  ASSERT_TRUE(g.player->isDead);
  ASSERT_EQ(Lines("death").size(), 1u);
  ExpectAt(Lines("death").front(), diedAt, "death");
  // Counted after the death, so a shot from the fatal frame is included. The finger stays down for
  // 30 more frames and must add none.
  const std::size_t shots = Lines("shot").size();
  Run(30, {GameFixture::Stationary(0, fire)});
  EXPECT_EQ(Lines("shot").size(), shots);
  EXPECT_TRUE(Lines("win").empty());
}

}  // namespace
